#pragma once
// The settings file "\Motorvale.cfg" (three binary records) and the two
// initialisation files "\MtrvlSys.ini" and "\MtrvlUser.ini". The records live in
// memory for the whole run, one process-wide instance each (settings()).

#include "shell/core/Cp932.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace mv::shell {

struct ConfigHeader {
    std::int32_t Format_Mark1 = 0;
    std::int32_t Format_Mark2 = 0;
    QByteArray reserved = QByteArray(40, '\0'); // written back as read

    bool operator==(const ConfigHeader&) const = default;
};

struct ConfigData {
    QString DB_Path_DataFile;
    QString DB_Path_Schedule;
    QString Owner_Post_No;
    QString Owner_Address1;
    QString Owner_Address2;
    QString Owner_Company;
    QString Owner_Daihyou;
    QString Owner_Tel_No;
    QString Owner_Fax_No;
    QString Owner_Keitai_No;
    QString Owner_Comment;
    std::int16_t Opt_Sound = 0;
    std::int16_t Opt_Open_Schedule = 0;
    std::int16_t Def_Kubunn_Count = 0;
    std::array<QString, 6> Def_Kubunn;
    std::int16_t Def_Lank_Count = 0;
    std::array<QString, 6> Def_Lank;
    std::array<QString, 6> Def_Lank_Comment;
    std::int16_t Company_Kubunn_Count = 0;
    std::array<QString, 21> Company_Kubunn;
    std::int16_t App_Count = 0;
    std::array<QString, 31> App_Extension;
    std::array<QString, 31> App_Path;
    std::array<QString, 31> App_Name;
    std::int16_t SpbMinite = 0;
    std::int16_t Sch_Notice_Flag = 0;
    std::int16_t Sch_Alarm_Flag = 0;
    std::int16_t Begin_TimeFlag = 0;
    double Begin_Time = 0.0; // fraction of a day
    std::int16_t Complete_TimeFlag = 0;
    // Fields kept after ConfigExtra in the file (see Config.cpp).
    double Complete_Time = 0.0;
    std::int16_t SchSaveDates = 0;
    std::int16_t Sch_Regular_Reset_Flag = 0;
    std::int16_t NoticeMinites = 0;

    // The used entries of the arrays (index 1 to the count, element 0 is never used),
    // each count clamped here, once, to what its array holds.
    struct CustomerRank {
        QString rank;    // Def_Lank
        QString comment; // Def_Lank_Comment
    };
    struct Association {
        QString extension; // App_Extension: ".txt", or "なし" for a name without one
        QString program;   // App_Path
        QString name;      // App_Name
    };
    QStringList customerClasses() const;   // Def_Kubunn
    QList<CustomerRank> customerRanks() const;
    QStringList partnerCategories() const; // Company_Kubunn
    QList<Association> associations() const;

    bool operator==(const ConfigData&) const = default;
};

struct ConfigExtra {
    std::int16_t Opt_IMEMode = 0;
    QByteArray reserved = QByteArray(10, '\0'); // written back as read

    bool operator==(const ConfigExtra&) const = default;
};

// Paths read from the initialisation files; each is empty until an entry sets it.
struct IniPaths {
    QString Report_Kokyaku_Detail;
    QString Report_Kokyaku_Detail_a;
    QString Report_Kokyaku_Detail_1;
    QString Report_Kokyaku_Detail_1a;
    QString Report_Kokyaku_List;
    QString Report_Kokyaku_Letter;
    QString Report_Sharyou_Detail;
    QString Report_Sharyou_Detail_a;
    QString Report_Sharyou_List;
    QString Report_Insurance_Detail;
    QString Report_Insurance_Detail_a;
    QString Report_Insurance_List;
    QString Report_Company_Detail;
    QString Report_Company_List;
    QString Report_Company_Letter;
    QString Report_ServiceMan_Detail;
    QString Report_ServiceMan_List;
    QString Report_ServiceMan_Letter;
    QString Sound_StartUp;
    QString Sound_Ending;
    QString Sound_Youkoso;
    QString Sound_BeginMsg;
    QString Help_File;

    bool operator==(const IniPaths&) const = default;
};

struct Settings {
    ConfigHeader header;
    ConfigData data;
    ConfigExtra extra;
    IniPaths paths;
};

// The process-wide settings. All fields are empty or zero at program start.
Settings& settings();
inline ConfigData& configData() { return settings().data; }

// The settings file's path: program folder + "\Motorvale.cfg".
QString configFilePath();

void Default_Config();
// The label (as the environment and options dialogs show it) of the first text of
// `data` that Write_Config would refuse: a character outside CP932, or more than
// 65535 bytes. Nothing when every text can be stored.
std::optional<QString> Find_Unencodable_Field(const ConfigData& data = settings().data);
// 0 = read, 1 = missing (or cannot be opened). `name` carries a leading "\" as in
// "\MtrvlSys.ini". Unreadable lines are skipped.
// The system's file lies in the program folder; the user's own file is looked for in the
// settings folder (the program folder, or the user's configuration folder for an
// installed program). "#" always stands for the program folder.
enum class IniPlace { ProgramFolder, SettingsFolder };
std::int16_t Read_Ini_File(const QString& name, IniPlace place = IniPlace::ProgramFolder);

} // namespace mv::shell

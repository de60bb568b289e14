#pragma once
// form_Sharyou: the vehicle window. Adds, shows, changes and deletes one row of T_車両
// through the edit protocol, for all three vehicle kinds (車両, 顧客所有車両, 在庫車両).
// The owner, the vehicle type and the dealer are linked by ID, typed or picked with the
// selection dialog, and checked to exist before the row is saved; five dates carry their
// era form and a calendar button; the price is shown as currency; the vehicle's policies
// are listed read-only.

#include "datafile/EditWindow.h"
#include "db/RecordModel.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace mv::datafile {

struct DataFileContext;

class form_Sharyou : public EditWindow {
    Q_OBJECT
public:
    explicit form_Sharyou(const DataFileContext& context, QWidget* parent = nullptr);
    ~form_Sharyou() override;

    // Each opens its lookup on record iID and shows what the window takes from it:
    // -1 when the row was found, 0 when not (the shown fields are then emptied). An
    // empty iID opens nothing and answers 0.
    std::int16_t Query_Kokyaku_Table(const QString& iID);
    std::int16_t Query_Shashu_Table(const QString& iID);
    std::int16_t Query_Company_Table(const QString& iID);
    // The vehicle's policies into their grid.
    std::int16_t Query_Insurance_Table(const QString& iID);

    void Set_Initial_Mode() override;
    bool Check_Input_Data() override;

    // The price as the user or the currency format wrote it ("￥1,500,000", "1500000",
    // "(￥1,500)"), in whole yen; nothing for text that is not an amount. Empty text is
    // no price (a null), which the caller tells apart before asking.
    static std::optional<qint64> readPrice(const QString& text);
    // An amount in the platform's currency format (QLocale's default).
    static QString formatPrice(qint64 yen);

    // The five dates, in the order of their "Ｃ" buttons (cmd_Date(0..4)).
    enum DateField { Shonenn = 0, Shakenn, ShakennPurge, Tenkenn, TenkennPurge, DateCount };

    // The selection buttons, as a click runs them (the calendar buttons are the base's).
    void cmd_Kokyaku_Refer_Click();
    void cmd_Shashu_Refer_Click();
    void cmd_Company_Refer_Click();

protected:
    void fillLists() override;
    void showRecord() override;
    QString nameColumn() const override;

private:
    FieldTable vehicleFields();
    QPushButton* cmd_Shashu_Refer = nullptr;
    QPushButton* cmd_Kokyaku_Refer = nullptr;
    QPushButton* cmd_Company_Refer = nullptr;
    void buildLayout();
    // Whether linked row iID exists, its shown fields filled (or emptied) from it;
    // nothing when the look-up failed (the error has been reported).
    std::optional<bool> findShashu(const QString& iID);
    std::optional<bool> findKokyaku(const QString& iID);
    std::optional<bool> findCompany(const QString& iID);
    std::optional<bool> lookUp(db::RecordSource& source, const QString& sql, const QString& iID);
    // The class options from the hidden class field: the option whose tag it is, else none.
    void selectClassOption();

    db::RecordSource dat_Kokyaku_Qry;
    db::RecordSource dat_Shashu_Qry;
    db::RecordSource dat_Company_Qry;
    db::RecordSource dat_Insurance_Qry;
    // After the sources: a model lets go of its source before the source goes.
    std::unique_ptr<db::RecordModel> m_insuranceModel;

    QLineEdit* txt_Sharyou_ID = nullptr;
    QLineEdit* txt_Sharyou_No = nullptr;
    std::array<QRadioButton*, 2> opt_CLass{};
    QLineEdit* txt_Class = nullptr; // hidden, bound
    QLineEdit* txt_Shashu_Name = nullptr;
    QLineEdit* txt_Shashu_ID = nullptr;
    QLineEdit* txt_Gurade = nullptr;
    QLineEdit* txt_Maker_Name = nullptr;
    QLineEdit* txt_Katashiki = nullptr;
    std::array<QLineEdit*, DateCount> m_dates{};    // txt_Shonenn_Date ... txt_Tenkenn_Purge
    std::array<QLineEdit*, DateCount> m_eraDates{}; // the same names with a trailing 1
    QLineEdit* txt_Kokyaku_Name = nullptr;
    QLineEdit* txt_Kokyaku_ID = nullptr;
    QLineEdit* txt_Company_Name = nullptr;
    QLineEdit* txt_Company_ID = nullptr;
    QTableView* dbg_Insurance = nullptr;
    QLineEdit* txt_Sharyou_Price = nullptr;

    // The links and dates as the record was shown: each is checked only once changed.
    QString m_shashuIdShown;
    QString m_kokyakuIdShown;
    QString m_companyIdShown;
    std::array<QString, DateCount> m_datesShown;
};

} // namespace mv::datafile

// The settings file "\Motorvale.cfg".
//
// Layout, all numbers little-endian, no gaps:
//   ConfigHeader   48 bytes: Format_Mark1 (int32), Format_Mark2 (int32), 40 reserved bytes
//   ConfigData     fields 1 to 30 in record order; a text is a uint16 byte count and
//                  that many CP932 bytes, a number an int16, a time a double
//                  (fraction of a day); arrays are written whole, element 0 empty
//   ConfigExtra    12 bytes: Opt_IMEMode (int16), 10 reserved bytes; present only
//                  when Format_Mark1 = 1 and Format_Mark2 > 0
//   trailer        18 bytes: "MVX1", Complete_Time (double), SchSaveDates,
//                  Sch_Regular_Reset_Flag, NoticeMinites (int16 each)
//
// Fields 31 to 34 have no place in the original record layout, so they travel in
// the tagged trailer after ConfigExtra: readers of the original layout ignore
// anything after ConfigExtra, and a file without the trailer (or with other bytes
// there, such as zero padding) gives those fields their defaults (17:00, 7, 0, 5).
// A trailer that is short or out of range gives those four fields their defaults
// and costs nothing else. Check values read other than 0 or 1 are taken to the
// nearer of the two.
// When the header does not announce ConfigExtra the trailer is looked for directly
// after field 30, and also 12 bytes further on, where it sits in a file written
// while the header in memory did not announce ConfigExtra (Write_Config always
// writes the 12-byte record).
//
// A file whose fields 1 to 30 or ConfigExtra do not parse completely (short, a
// count past the end or out of range, bytes that are not CP932) is never half-applied: it is moved aside to
// "Motorvale.cfg.damaged" (or "-2", "-3" ... so a kept copy is never overwritten),
// reported once, and treated as missing so that the first-run path follows.

#include "shell/core/ConfigFile.h"

#include "platform/core/Platform.h"
#include "shell/core/Cp932.h"
#include "shell/core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cmath>
#include <limits>

namespace mv::shell {

namespace {

constexpr qsizetype HeaderSize = 48;
constexpr qsizetype HeaderReservedSize = 40;
constexpr qsizetype ExtraSize = 12;
constexpr qsizetype ExtraReservedSize = 10;
constexpr QByteArrayView TrailerMagic("MVX1");
constexpr qsizetype TrailerSize = 4 + 8 + 3 * 2;
constexpr qsizetype MaxTextBytes = std::numeric_limits<std::uint16_t>::max();
// 143 texts at their longest plus every fixed part: no meaningful byte of a
// settings file lies beyond this, so a larger file is only read this far.
constexpr qsizetype MaxMeaningfulSize = HeaderSize + 143 * (2 + MaxTextBytes) + 1024;

struct Records {
    ConfigHeader header;
    ConfigData data;
    ConfigExtra extra;
};

// Fields 1 to 30 in file order. The labels are the captions the environment and
// options dialogs give the fields, so that a refusal names what the user typed.
template <typename Visitor, typename Data>
void visitData(Visitor& v, Data& d)
{
    v.text(d.DB_Path_DataFile, u"データファイル用データベース");
    v.text(d.DB_Path_Schedule, u"ワークスケジュール用データベース");
    v.text(d.Owner_Post_No, u"郵便番号");
    v.text(d.Owner_Address1, u"住所");
    v.text(d.Owner_Address2, u"建物内住所");
    v.text(d.Owner_Company, u"会社名");
    v.text(d.Owner_Daihyou, u"代表者名");
    v.text(d.Owner_Tel_No, u"電話番号");
    v.text(d.Owner_Fax_No, u"ＦＡＸ番号");
    v.text(d.Owner_Keitai_No, u"携帯電話番号");
    v.text(d.Owner_Comment, u"コメント");
    v.check(d.Opt_Sound);
    v.check(d.Opt_Open_Schedule);
    v.number(d.Def_Kubunn_Count, 0, 5);
    v.texts(d.Def_Kubunn, u"顧客情報の区分");
    v.number(d.Def_Lank_Count, 0, 5);
    v.texts(d.Def_Lank, u"顧客情報のランク");
    v.texts(d.Def_Lank_Comment, u"顧客情報のランクの説明");
    v.number(d.Company_Kubunn_Count, 0, 20);
    v.texts(d.Company_Kubunn, u"取引先の種別");
    v.number(d.App_Count, 0, 30);
    v.texts(d.App_Extension, u"拡張子");
    v.texts(d.App_Path, u"ファイル");
    v.texts(d.App_Name, u"アプリケーション名（説明）");
    v.number(d.SpbMinite, 1, 59);
    v.check(d.Sch_Notice_Flag);
    v.check(d.Sch_Alarm_Flag);
    v.check(d.Begin_TimeFlag);
    v.time(d.Begin_Time);
    v.check(d.Complete_TimeFlag);
}

// Fields 31 to 34, after the magic of the trailer.
template <typename Visitor, typename Data>
void visitTrailer(Visitor& v, Data& d)
{
    v.time(d.Complete_Time);
    v.number(d.SchSaveDates, 0, 365);
    v.check(d.Sch_Regular_Reset_Flag);
    v.number(d.NoticeMinites, 0, 360);
}

// Reads the records; the first fault marks the reader failed and every later read
// yields zero, so a parse runs to its end and is then judged as a whole.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    qsizetype position() const { return m_position; }
    bool startsWith(qsizetype at, QByteArrayView magic) const
    {
        return m_ok && at >= 0 && at + magic.size() <= m_bytes.size() && m_bytes.sliced(at, magic.size()) == magic;
    }
    void skip(qsizetype count)
    {
        if (take(count).isNull())
            fail();
    }

    QByteArray raw(qsizetype count)
    {
        const QByteArrayView bytes = take(count);
        return bytes.isNull() ? QByteArray() : bytes.toByteArray();
    }
    std::int32_t int32() { return integer<std::int32_t>(); }

    void number(std::int16_t& value, int low = std::numeric_limits<std::int16_t>::min(),
                int high = std::numeric_limits<std::int16_t>::max())
    {
        value = integer<std::int16_t>();
        if (value < low || value > high)
            fail();
    }
    // A check value is 0 or 1; any other number is taken to the nearer of the two.
    void check(std::int16_t& value) { value = std::clamp<std::int16_t>(integer<std::int16_t>(), 0, 1); }
    void time(double& value)
    {
        value = std::bit_cast<double>(integer<std::uint64_t>());
        // A time of day: anything else cannot have been written by the program.
        if (!std::isfinite(value) || value < 0.0 || value >= 1.0)
            fail();
    }
    void text(QString& value, std::u16string_view)
    {
        const std::uint16_t count = integer<std::uint16_t>();
        const QByteArrayView bytes = take(count);
        if (bytes.isNull()) {
            fail();
            return;
        }
        std::optional<QString> decoded = cp932::decode(bytes);
        if (!decoded) {
            fail();
            return;
        }
        value = std::move(*decoded);
    }
    template <std::size_t N>
    void texts(std::array<QString, N>& values, std::u16string_view label)
    {
        for (QString& value : values)
            text(value, label);
    }

private:
    void fail() { m_ok = false; }

    // The next `count` bytes, or a null view (and a failed reader) when they run
    // past the end.
    QByteArrayView take(qsizetype count)
    {
        if (!m_ok || count > m_bytes.size() - m_position) {
            m_ok = false;
            return {};
        }
        const QByteArrayView bytes = m_bytes.sliced(m_position, count);
        m_position += count;
        // A zero-length slice must still read as present.
        return bytes.isNull() ? QByteArrayView("", 0) : bytes;
    }

    template <typename T>
    T integer()
    {
        const QByteArrayView bytes = take(sizeof(T));
        return bytes.isNull() ? T{} : qFromLittleEndian<T>(bytes.data());
    }

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    bool m_ok = true;
};

enum class Refusal { None, Unencodable, TooLong };

// Writes the records; a text that cannot be stored stops the writer and names the
// field.
class Writer {
public:
    QByteArray bytes;
    Refusal refusal = Refusal::None;
    QString refusedLabel;

    bool ok() const { return refusal == Refusal::None; }

    void raw(const QByteArray& value, qsizetype size) { bytes += value.leftJustified(size, '\0', true); }
    void int32(std::int32_t value) { integer(value); }
    void number(std::int16_t value, int = 0, int = 0) { integer(value); }
    void check(std::int16_t value) { integer(value); }
    void time(double value) { integer(std::bit_cast<std::uint64_t>(value)); }
    void text(const QString& value, std::u16string_view label)
    {
        if (!ok())
            return;
        const std::optional<QByteArray> encoded = cp932::encode(value);
        if (!encoded || encoded->size() > MaxTextBytes) {
            refusal = encoded ? Refusal::TooLong : Refusal::Unencodable;
            refusedLabel = QStringView(label).toString();
            return;
        }
        integer(static_cast<std::uint16_t>(encoded->size()));
        bytes += *encoded;
    }
    // Element 0 is never used and always goes out empty.
    template <std::size_t N>
    void texts(const std::array<QString, N>& values, std::u16string_view label)
    {
        text(QString(), label);
        for (std::size_t i = 1; i < N; ++i)
            text(values[i], label);
    }

private:
    template <typename T>
    void integer(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian<T>(value, buffer);
        bytes.append(buffer, sizeof(T));
    }
};

void setTrailerDefaults(ConfigData& data)
{
    data.Complete_Time = 17.0 / 24.0;
    data.SchSaveDates = 7;
    data.Sch_Regular_Reset_Flag = 0;
    data.NoticeMinites = 5;
}

// The whole file or nothing. `current` supplies what the file may leave out
// (ConfigExtra when the header does not announce it).
std::optional<Records> parse(QByteArrayView bytes, const Settings& current)
{
    Records records{current.header, current.data, current.extra};
    Reader reader(bytes);

    records.header.Format_Mark1 = reader.int32();
    records.header.Format_Mark2 = reader.int32();
    records.header.reserved = reader.raw(HeaderReservedSize);
    visitData(reader, records.data);
    if (!reader.ok())
        return std::nullopt;

    qsizetype trailerAt = -1;
    if (records.header.Format_Mark1 == 1 && records.header.Format_Mark2 > 0) {
        reader.check(records.extra.Opt_IMEMode);
        records.extra.reserved = reader.raw(ExtraReservedSize);
        if (!reader.ok())
            return std::nullopt;
        if (reader.startsWith(reader.position(), TrailerMagic))
            trailerAt = reader.position();
    } else if (reader.startsWith(reader.position(), TrailerMagic)) {
        trailerAt = reader.position();
    } else if (reader.startsWith(reader.position() + ExtraSize, TrailerMagic)) {
        trailerAt = reader.position() + ExtraSize;
    }

    if (trailerAt < 0) {
        setTrailerDefaults(records.data);
        return records;
    }
    // Fields 1 to 30 and ConfigExtra are whole: a short or out-of-range trailer
    // costs only the fields it carries.
    reader.skip(trailerAt - reader.position() + TrailerMagic.size());
    visitTrailer(reader, records.data);
    if (!reader.ok())
        setTrailerDefaults(records.data);
    return records;
}

Writer serialize(const Settings& s)
{
    Writer writer;
    writer.int32(s.header.Format_Mark1);
    writer.int32(s.header.Format_Mark2);
    writer.raw(s.header.reserved, HeaderReservedSize);
    visitData(writer, s.data);
    writer.number(s.extra.Opt_IMEMode);
    writer.raw(s.extra.reserved, ExtraReservedSize);
    writer.raw(TrailerMagic.toByteArray(), TrailerMagic.size());
    visitTrailer(writer, s.data);
    return writer;
}

// Keeps an unreadable settings file beside it under a name no kept copy has; the
// message that tells the user so. The caller then carries on as if there were no file.
QString setAside(const QString& path, const QString& firstLine)
{
    QString kept;
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = path + QStringLiteral(".damaged") + (n > 1 ? u'-' + QString::number(n) : QString());
        if (QFile::rename(path, candidate)) {
            kept = candidate;
            break;
        }
        // QFile::rename never replaces an existing file; any other failure is final.
        if (!QFileInfo::exists(candidate))
            break;
    }
    QString text = firstLine + QStringLiteral("\r\n");
    if (!kept.isEmpty())
        text += QStringLiteral("破損したファイルは「") + kept + QStringLiteral("」として保存しました。\r\n");
    text += QStringLiteral("初期設定でプログラムを開始します。");
    return text;
}

} // namespace

namespace {

template <std::size_t N>
int usedCount(std::int16_t count, const std::array<QString, N>&)
{
    return std::clamp<int>(count, 0, int(N) - 1);
}

template <std::size_t N>
QStringList usedEntries(std::int16_t count, const std::array<QString, N>& values)
{
    QStringList used;
    for (int i = 1; i <= usedCount(count, values); ++i)
        used.append(values[std::size_t(i)]);
    return used;
}

} // namespace

QStringList ConfigData::customerClasses() const
{
    return usedEntries(Def_Kubunn_Count, Def_Kubunn);
}

QList<ConfigData::CustomerRank> ConfigData::customerRanks() const
{
    QList<CustomerRank> ranks;
    for (int i = 1; i <= usedCount(Def_Lank_Count, Def_Lank); ++i)
        ranks.append({Def_Lank[std::size_t(i)], Def_Lank_Comment[std::size_t(i)]});
    return ranks;
}

QStringList ConfigData::partnerCategories() const
{
    return usedEntries(Company_Kubunn_Count, Company_Kubunn);
}

QList<ConfigData::Association> ConfigData::associations() const
{
    QList<Association> used;
    for (int i = 1; i <= usedCount(App_Count, App_Extension); ++i)
        used.append({App_Extension[std::size_t(i)], App_Path[std::size_t(i)], App_Name[std::size_t(i)]});
    return used;
}

Settings& settings()
{
    static Settings instance;
    return instance;
}

QString configFilePath()
{
    // Beside the program, or in the user's configuration folder for an installed program.
    return platform::programFolder().settingsFile(QStringLiteral("\\Motorvale.cfg"));
}

ConfigFileRead readConfigFile(Settings& s)
{
    const QString path = configFilePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {ConfigRead::Missing, QString()};

    QFile file(path);
    QByteArray bytes;
    bool readable = !info.isDir() && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.read(MaxMeaningfulSize);
        readable = file.error() == QFileDevice::NoError;
    }
    if (!readable) {
        const QString reason = info.isDir() ? QStringLiteral("同じ名前のフォルダがあります。") : file.errorString();
        return {ConfigRead::Unreadable,
                QStringLiteral("設定ファイル(") + path + QStringLiteral(")を読み込めませんでした。\r\n") + reason
                    + QStringLiteral("\r\nファイルはそのまま残してあります。読み込めるようにしてから再実行してください。")};
    }
    file.close();

    std::optional<Records> records = parse(bytes, s);
    if (!records)
        return {ConfigRead::Missing,
                setAside(path, QStringLiteral("設定ファイル(") + path
                                   + QStringLiteral(")が破損しているため、読み込めませんでした。"))};
    s.header = std::move(records->header);
    s.data = std::move(records->data);
    s.extra = std::move(records->extra);
    return {ConfigRead::Read, QString()};
}

std::optional<QString> writeConfigFile(const Settings& s)
{
    const Writer writer = serialize(s);
    switch (writer.refusal) {
    case Refusal::None:
        break;
    case Refusal::Unencodable:
        return QStringLiteral("「") + writer.refusedLabel
               + QStringLiteral("」には設定ファイルに保存できない文字が含まれています。\r\n"
                                "該当する文字を変更してから再実行してください。");
    case Refusal::TooLong:
        return QStringLiteral("「") + writer.refusedLabel
               + QStringLiteral("」が長すぎるため設定ファイルに保存できません。\r\n"
                                "短くしてから再実行してください。");
    }

    const QString path = configFilePath();
    // The user's configuration folder may not exist yet on an installed program's first run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk shows in its count, with errno telling why.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(writer.bytes) != writer.bytes.size()
        || !file.commit()) {
        const QString reason = writeFailureReason(file, errno);
        file.cancelWriting();
        return QStringLiteral("設定ファイル(") + path + QStringLiteral(")に書き込めませんでした。\r\n") + reason;
    }
    return std::nullopt;
}

void Default_Config()
{
    Settings& s = settings();
    s.header.Format_Mark1 = 1;
    s.header.Format_Mark2 = 1;

    ConfigData& d = s.data;
    d.Opt_Sound = 0;
    d.Opt_Open_Schedule = 1;
    d.Def_Kubunn_Count = 2;
    d.Def_Kubunn[1] = QStringLiteral("個人");
    d.Def_Kubunn[2] = QStringLiteral("会社");
    d.Def_Lank_Count = 3;
    d.Def_Lank[1] = QStringLiteral("Ａ");
    d.Def_Lank[2] = QStringLiteral("Ｂ");
    d.Def_Lank[3] = QStringLiteral("Ｃ");
    d.Def_Lank_Comment[1] = QStringLiteral("お得意先");
    d.Def_Lank_Comment[2] = QStringLiteral("取引きあり");
    d.Def_Lank_Comment[3] = QStringLiteral("取引きなし");
    d.Company_Kubunn_Count = 5;
    d.Company_Kubunn[1] = QStringLiteral("ディーラー");
    d.Company_Kubunn[2] = QStringLiteral("修理工場");
    d.Company_Kubunn[3] = QStringLiteral("部品販売会社");
    d.Company_Kubunn[4] = QStringLiteral("車検場");
    d.Company_Kubunn[5] = QStringLiteral("銀行");
    // The desktop's opener stands in for the Windows programs of the original
    // associations, which do not exist here.
    d.App_Count = 2;
    d.App_Extension[1] = QStringLiteral(".txt");
    d.App_Path[1] = QStringLiteral("xdg-open");
    d.App_Name[1] = QStringLiteral("メモ帳");
    d.App_Extension[2] = QStringLiteral(".bmp");
    d.App_Path[2] = QStringLiteral("xdg-open");
    d.App_Name[2] = QStringLiteral("ペイントブラシ");
    d.SpbMinite = 15;
    d.Sch_Notice_Flag = 1;
    d.Sch_Alarm_Flag = 1;
    d.Begin_TimeFlag = 0;
    d.Begin_Time = 0.375;
    d.Complete_TimeFlag = 0;
    setTrailerDefaults(d);

    s.extra.Opt_IMEMode = 0;
}

std::optional<QString> Find_Unencodable_Field(const ConfigData& data)
{
    Writer writer;
    visitData(writer, data);
    if (writer.ok())
        return std::nullopt;
    return writer.refusedLabel;
}

} // namespace mv::shell

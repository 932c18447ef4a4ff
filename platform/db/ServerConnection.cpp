#include "platform/db/ServerConnection.h"

#include "platform/db/Database.h"
#include "platform/db/JetSql.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <libpq-fe.h>

namespace db {

namespace {

// Type numbers of the server's catalogue (pg_type.oid), fixed for the built-in types.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// A connection attempt waits this long at most, whatever the connection text asks: the window waits with it.
constexpr int ConnectSeconds = 5;
// A statement waits this long for another session's lock, and runs this long at most, before the user is
// told and may try again; the run limit is wider, so that a long list on a slow line is not cut short.
constexpr const char* SessionLimits = "set lock_timeout = '5s'; set statement_timeout = '30s'";
// The SQLSTATE given to a connection that broke under a call (libpq reports none of its own).
constexpr const char* ConnectionFailure = "08006";
constexpr const char* UnableToConnect = "08001";
constexpr QLatin1StringView Mask("***");

using ParsedText = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// libpq's own reading of a connection text; null when libpq refuses it.
ParsedText parsed(const QString& text)
{
    char* error = nullptr;
    ParsedText options(PQconninfoParse(text.toUtf8().constData(), &error), &PQconninfoFree);
    // The reason may quote the text, password included: the caller names the form instead.
    PQfreemem(error);
    return options;
}

QString settingOf(const ParsedText& options, const char* keyword)
{
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option)
        if (qstrcmp(option->keyword, keyword) == 0)
            return option->val ? QString::fromUtf8(option->val) : QString();
    return {};
}

// Any scheme counts, so that a URI libpq refuses (POSTGRESQL://, http://) loses its password too.
bool isUri(const QString& text)
{
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme <= 0)
        return false;
    for (const QChar c : QStringView(text).left(scheme))
        if (!c.isLetterOrNumber() && c != u'+' && c != u'-' && c != u'.')
            return false;
    return true;
}

// Where the URI's user part ends: libpq takes the first @ before any / for its end; -1 without one.
qsizetype userPartEnd(const QString& uri)
{
    qsizetype end = uri.indexOf(QLatin1String("://")) + 3;
    while (end < uri.size() && uri[end] != u'@' && uri[end] != u'/')
        ++end;
    return end < uri.size() && uri[end] == u'@' ? end : -1;
}

// A password in the user part follows the user's name after a colon.
QString maskedUserPart(const QString& uri)
{
    const qsizetype end = userPartEnd(uri);
    const qsizetype colon = uri.indexOf(u':', uri.indexOf(QLatin1String("://")) + 3);
    if (end < 0 || colon < 0 || colon > end)
        return uri;
    return uri.left(colon + 1) + Mask + uri.mid(end);
}

// The URI's parameters (?key=value&...), whose names libpq decodes before it reads them.
QString maskedParameters(const QString& uri)
{
    const qsizetype query = uri.indexOf(u'?', std::max(userPartEnd(uri), qsizetype(0)));
    if (query < 0)
        return uri;
    QStringList parameters = uri.mid(query + 1).split(u'&');
    for (QString& parameter : parameters) {
        const qsizetype equals = parameter.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding(parameter.left(equals).toUtf8());
        if (equals >= 0 && name == u"password")
            parameter = parameter.left(equals + 1) + Mask;
    }
    return uri.left(query + 1) + parameters.join(u'&');
}

// key=value settings as libpq reads them: blanks between settings and around =, a value in single quotes
// or up to the next blank, a backslash taking the next character as it is.
QString maskedSettings(const QString& text)
{
    QString masked;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i].isSpace())
            masked += text[i++];
    };
    while (i < text.size()) {
        skipBlanks();
        const qsizetype keyStart = i;
        while (i < text.size() && text[i] != u'=' && !text[i].isSpace())
            ++i;
        const bool password = QStringView(text).mid(keyStart, i - keyStart) == u"password";
        masked += QStringView(text).mid(keyStart, i - keyStart);
        skipBlanks();
        if (i == text.size() || text[i] != u'=') {
            // Not a setting libpq takes; after a bare "password" the rest may be the secret.
            if (password)
                return masked + Mask;
            continue;
        }
        masked += text[i++];
        skipBlanks();
        const bool quoted = i < text.size() && text[i] == u'\'';
        const qsizetype valueStart = i;
        if (quoted)
            ++i;
        while (i < text.size() && (quoted ? text[i] != u'\'' : !text[i].isSpace()))
            i += text[i] == u'\\' ? 2 : 1;
        if (quoted && i < text.size())
            ++i;
        i = std::min(i, text.size());
        masked += password ? QString(Mask) : text.mid(valueStart, i - valueStart);
    }
    return masked;
}

} // namespace

bool isConnectionText(const QString& text)
{
    return !text.trimmed().isEmpty() && parsed(text);
}

bool carriesPassword(const QString& text)
{
    const ParsedText options = parsed(text);
    return options && !settingOf(options, "password").isEmpty();
}

QString maskPassword(const QString& text)
{
    return isUri(text) ? maskedParameters(maskedUserPart(text)) : maskedSettings(text);
}

namespace {

QString engineText(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}

bool mentions(const QString& text, std::initializer_list<const char*> fragments)
{
    for (const char* fragment : fragments)
        if (text.contains(QString::fromUtf8(fragment), Qt::CaseInsensitive))
            return true;
    return false;
}

// Why a connection could not be made, in plain Japanese. libpq words its own failures in the program's
// language and the server's in the server's: both English and Japanese wordings are recognised.
QString connectFailure(pg_conn* connection, const QString& server, const QString& text)
{
    if (PQconnectionNeedsPassword(connection)
        || mentions(text,
            { "authentication failed", "no password supplied", "認証に失敗", "パスワードが与えられて" }))
        return QStringLiteral("サーバー %1 にログインできません。ユーザー名かパスワードが違います。")
            .arg(server);
    if (mentions(text, { "does not exist", "存在しません" }))
        return QStringLiteral("サーバー %1 に、指定されたデータベースがありません。").arg(server);
    if (mentions(text, { "Connection refused", "拒否" }))
        return QStringLiteral(
            "サーバー %1 "
            "が接続を受け付けません。サーバーが動いているか、ポート番号が正しいか確かめてください。")
            .arg(server);
    if (mentions(text,
            { "could not translate host name", "timeout expired", "No route to host", "unreachable",
                "ホスト名", "タイムアウト", "到達できません" }))
        return QStringLiteral("サーバー %1 に届きません。サーバー名とネットワークを確かめてください。")
            .arg(server);
    return QStringLiteral("サーバー %1 に接続できません。").arg(server);
}

QString plainServerFailure(const QString& state)
{
    if (state == QLatin1String("23505"))
        return QStringLiteral("同じ内容がすでに登録されています。");
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return QStringLiteral("ほかのパソコンが同じデータを使用中です。");
    if (state == QLatin1String(LockNotAvailable))
        return QStringLiteral("ほかのパソコンが同じデータを使用中のため、待ちきれませんでした。");
    if (state == QLatin1String(StatementTimedOut))
        return QStringLiteral("サーバーの処理が決まった時間内に終わりませんでした。");
    if (state.startsWith(QLatin1String("42501")))
        return QStringLiteral("サーバーのデータに書き込む権限がありません。");
    if (state == QLatin1String("25006"))
        return QStringLiteral("サーバーのデータに書き込めません(読み取り専用です)。");
    if (state == QLatin1String("53100"))
        return QStringLiteral("サーバーのディスクがいっぱいです。");
    return {};
}

QVariant numericValue(const char* text, int length)
{
    const QByteArray digits(text, length);
    const int point = digits.indexOf('.');
    bool whole = point < 0;
    if (!whole) {
        whole = true;
        for (int i = point + 1; i < digits.size(); ++i)
            whole = whole && digits[i] == '0';
    }
    // Whole amounts read as integers, as SQLite gives them back; others as doubles.
    if (whole) {
        bool ok = false;
        const qlonglong number = digits.left(point < 0 ? digits.size() : point).toLongLong(&ok);
        if (ok)
            return number;
    }
    return digits.toDouble();
}

QVariant dateValue(const char* text, int length)
{
    // Timestamps come as "yyyy-MM-dd HH:mm:ss[.ffffff]": the fraction is below what the program stores.
    const QVariant date = parseStoredDate(text, length > 19 ? 19 : length);
    return date.isNull() ? QVariant(QString::fromLatin1(text, length)) : date;
}

} // namespace

ServerValue serverValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return { value.toBool() ? QByteArray("1") : QByteArray("0") };
    case QMetaType::Double:
    case QMetaType::Float:
        return { QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest) };
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return serverValue(storedDate(value));
    case QMetaType::QByteArray:
        return { value.toByteArray(), true };
    default:
        return { value.toString().toUtf8() };
    }
}

void appendCopyField(QByteArray& row, const ServerValue& value)
{
    if (!value.data) {
        row += "\\N";
        return;
    }
    if (value.binary) {
        row += "\\\\x";
        row += value.data->toHex();
        return;
    }
    for (const char c : *value.data) {
        switch (c) {
        case '\\':
            row += "\\\\";
            break;
        case '\t':
            row += "\\t";
            break;
        case '\n':
            row += "\\n";
            break;
        case '\r':
            row += "\\r";
            break;
        default:
            row += c;
        }
    }
}

// ---------------------------------------------------------------- ServerResult

ServerResult::ServerResult(pg_result* result)
    : result_(result)
{
}

ServerResult::~ServerResult()
{
    PQclear(result_);
}

int ServerResult::rows() const
{
    return PQntuples(result_);
}

int ServerResult::columns() const
{
    return PQnfields(result_);
}

QString ServerResult::columnName(int column) const
{
    return QString::fromUtf8(PQfname(result_, column));
}

bool ServerResult::isField(int column) const
{
    return PQftable(result_, column) != InvalidOid;
}

QString ServerResult::declaredType(int column) const
{
    switch (PQftype(result_, column)) {
    case BoolOid:
        return isField(column) ? QStringLiteral("BOOLEAN") : QString();
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return isField(column) ? QStringLiteral("DATETIME") : QString();
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return QStringLiteral("LONG");
    case Float4Oid:
    case Float8Oid:
        return QStringLiteral("DOUBLE");
    case NumericOid:
        return QStringLiteral("CURRENCY");
    case TextOid:
    case VarcharOid:
    case BpcharOid:
        return QStringLiteral("TEXT");
    default:
        return {};
    }
}

QVariant ServerResult::value(int row, int column) const
{
    if (PQgetisnull(result_, row, column))
        return {};
    const char* text = PQgetvalue(result_, row, column);
    const int length = PQgetlength(result_, row, column);
    switch (PQftype(result_, column)) {
    case BoolOid:
        return isField(column) ? QVariant(text[0] == 't') : QVariant(text[0] == 't' ? 1LL : 0LL);
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return QByteArray::fromRawData(text, length).toLongLong();
    case Float4Oid:
    case Float8Oid:
        return QByteArray::fromRawData(text, length).toDouble();
    case NumericOid:
        return numericValue(text, length);
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return isField(column) ? dateValue(text, length)
                               : QVariant(QString::fromLatin1(text, std::min(length, 19)));
    case ByteaOid: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return result;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

int ServerResult::changes() const
{
    return QByteArray(PQcmdTuples(result_)).toInt();
}

// ---------------------------------------------------------------- ServerConnection

ServerConnection::ServerConnection(pg_conn* connection, QString url)
    : connection_(connection)
    , url_(std::move(url))
    , displayName_(maskPassword(url_))
{
}

ServerConnection::~ServerConnection()
{
    PQfinish(connection_);
}

namespace {

// The text's own limit when it is a shorter one; libpq takes 0 or none for no limit at all.
QByteArray boundedConnectTimeout(const QString& text)
{
    const ParsedText options = parsed(text);
    const int asked = options ? settingOf(options, "connect_timeout").toInt() : 0;
    return QByteArray::number(asked > 0 && asked < ConnectSeconds ? asked : ConnectSeconds);
}

} // namespace

std::unique_ptr<ServerConnection> ServerConnection::connect(const QString& url, bool readOnly)
{
    const QString server = maskPassword(url);
    const QByteArray target = url.toUtf8();
    const QByteArray timeout = boundedConnectTimeout(url);
    // libpq keeps the last value of a setting. The text's own settings win over the defaults before it;
    // those after it bound the wait and keep the line checked, so that a dead network is noticed (within
    // about a minute idle, half a minute with a statement under way). A read-only session, set by the
    // options, stays one when the connection is made again.
    const char* keys[]
        = { "client_encoding", "application_name", "options", "keepalives_idle", "keepalives_interval",
              "keepalives_count", "tcp_user_timeout", "dbname", "connect_timeout", "keepalives", nullptr };
    const char* values[] = { "UTF8", "Zaziz", readOnly ? "-c default_transaction_read_only=on" : "", "30",
        "10", "3", "30000", target.constData(), timeout.constData(), "1", nullptr };
    pg_conn* connection = PQconnectdbParams(keys, values, 1);
    if (!connection) {
        const QString summary = QStringLiteral("サーバー %1 に接続できません。").arg(server);
        throw Error(summary, 0, summary, QString(), UnableToConnect);
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString text = engineText(PQerrorMessage(connection));
        const QString summary = connectFailure(connection, server, text);
        PQfinish(connection);
        throw Error(summary + QLatin1Char('\n') + text, 0, summary, QString(), UnableToConnect);
    }
    // The server's notices ("no transaction in progress" and the like) are no one's business on screen.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    std::unique_ptr<ServerConnection> made(new ServerConnection(connection, url));
    made->prepareSession();
    return made;
}

void ServerConnection::prepareSession()
{
    // Dates travel as "yyyy-mm-dd hh:mm:ss" both ways; like needs the folding function (created once), and
    // every text column the Japanese collation, which a server built without ICU lacks.
    checked(PQexec(connection_, "set datestyle = 'ISO, YMD'"), QString());
    checked(PQexec(connection_, SessionLimits), QString());
    const QByteArray probe
        = QStringLiteral("select to_regprocedure('jet_fold(text)') is not null, exists (select 1 "
                         "from pg_collation where collname = %1)")
              .arg(quote(QLatin1String(ServerJapaneseCollation)))
              .toUtf8();
    const std::unique_ptr<ServerResult> present = checked(PQexec(connection_, probe.constData()), QString());
    if (!present->value(0, 1).toBool()) {
        const QString summary
            = QStringLiteral("サーバー %1 には日本語の並べ替え (ICU の照合順序 %2) がありません。")
                  .arg(displayName_, QLatin1String(ServerJapaneseCollation));
        throw Error(summary, 0, summary);
    }
    if (present->value(0, 0).toBool())
        return;
    try {
        checked(PQexec(connection_, jetFoldFunction().toUtf8().constData()), QStringLiteral("jet_fold"));
    } catch (const Error& error) {
        // A role that may only read still reads; its searches with like fail, and say why, when made.
        if (error.sqlState() != QLatin1String("42501") && error.sqlState() != QLatin1String("25006"))
            throw;
    }
}

void ServerConnection::connectionLost(const QString& context)
{
    const QString text = engineText(PQerrorMessage(connection_));
    const bool hadTransaction = inTransaction_;
    inTransaction_ = false;
    transactionLost_ = transactionLost_ || hadTransaction;
    const QString summary = hadTransaction
        ? QStringLiteral("サーバー %1 との接続が切れました。処理中の変更は保存されていません。")
              .arg(displayName_)
        : QStringLiteral("サーバー %1 との接続が切れました。").arg(displayName_);
    throw Error(summary + QLatin1Char('\n') + (context.isEmpty() ? text : context + QLatin1Char('\n') + text),
        0, summary, QString(), ConnectionFailure);
}

void ServerConnection::ensureConnected()
{
    if (PQstatus(connection_) != CONNECTION_OK) {
        PQreset(connection_);
        if (PQstatus(connection_) != CONNECTION_OK)
            connectionLost(QString());
        ++generation_;
        prepared_.clear();
        prepareSession();
    }
    if (transactionLost_) {
        const QString summary
            = QStringLiteral("サーバー %1 との接続が切れたため、処理中の変更は保存されていません。")
                  .arg(displayName_);
        throw Error(summary, 0, summary, QString(), ConnectionFailure);
    }
}

std::unique_ptr<ServerResult> ServerConnection::checked(pg_result* result, const QString& context)
{
    auto owned = std::make_unique<ServerResult>(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return owned;
    if (PQstatus(connection_) != CONNECTION_OK)
        connectionLost(context);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    const QString text = engineText(result ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
    const QString plain = plainServerFailure(sqlState);
    const QString described = plain.isEmpty() ? text : QStringLiteral("%1(%2)").arg(plain, text);
    throw Error(context.isEmpty() ? described : context + QLatin1Char('\n') + described, 0, plain, QString(),
        sqlState);
}

std::unique_ptr<ServerResult> ServerConnection::run(const QString& sql, const QString& context)
{
    ensureConnected();
    return checked(PQexec(connection_, sql.toUtf8().constData()), context);
}

std::unique_ptr<ServerResult> ServerConnection::run(const QByteArray& sql,
    const std::vector<ServerValue>& parameters, const QString& context, const QByteArray& preparedName)
{
    ensureConnected();
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const ServerValue& value : parameters) {
        values.push_back(value.data ? value.data->constData() : nullptr);
        lengths.push_back(value.data ? static_cast<int>(value.data->size()) : 0);
        formats.push_back(value.binary ? 1 : 0);
    }
    const int count = static_cast<int>(parameters.size());
    pg_result* result = preparedName.isEmpty() ? PQexecParams(connection_, sql.constData(), count, nullptr,
                            values.data(), lengths.data(), formats.data(), 0)
                                               : PQexecPrepared(connection_, preparedName.constData(), count,
                                                   values.data(), lengths.data(), formats.data(), 0);
    return checked(result, context);
}

QByteArray ServerConnection::prepare(const QByteArray& sql, const QString& context)
{
    ensureConnected();
    const QByteArray name = "zaziz_" + QByteArray::number(++nextName_);
    checked(PQprepare(connection_, name.constData(), sql.constData(), 0, nullptr), context);
    prepared_.emplace_back(name, generation_);
    return name;
}

bool ServerConnection::knows(const QByteArray& preparedName) const
{
    for (const auto& [name, generation] : prepared_)
        if (name == preparedName)
            return generation == generation_ && PQstatus(connection_) == CONNECTION_OK;
    return false;
}

void ServerConnection::forget(const QByteArray& preparedName)
{
    const bool known = knows(preparedName);
    std::erase_if(prepared_, [&](const auto& entry) { return entry.first == preparedName; });
    // Within a failed transaction the server takes no command but a rollback; the name then stays until
    // the session ends, which costs nothing.
    if (known && PQtransactionStatus(connection_) != PQTRANS_INERROR)
        PQclear(PQexec(connection_, ("deallocate " + preparedName).constData()));
}

namespace {

// Rows go to the server in pieces of this size: few calls, and little memory whatever the table's size.
constexpr qsizetype CopyPiece = 256 * 1024;

} // namespace

qint64 ServerConnection::copyIn(
    const QByteArray& copySql, const std::function<bool(QByteArray&)>& nextRow, const QString& context)
{
    ensureConnected();
    pg_result* started = PQexec(connection_, copySql.constData());
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        checked(started, context);
        throw Error(context);
    }
    PQclear(started);
    try {
        sendCopyRows(nextRow, context);
    } catch (...) {
        PQputCopyEnd(connection_, "the rows could not be read");
        PQclear(finishCopy());
        throw;
    }
    if (PQputCopyEnd(connection_, nullptr) != 1)
        connectionLost(context);
    return checked(finishCopy(), context)->changes();
}

void ServerConnection::sendCopyRows(const std::function<bool(QByteArray&)>& nextRow, const QString& context)
{
    QByteArray piece;
    piece.reserve(CopyPiece + CopyPiece / 4);
    bool more = true;
    while (more) {
        more = nextRow(piece);
        if ((piece.size() >= CopyPiece || !more) && !piece.isEmpty()) {
            if (PQputCopyData(connection_, piece.constData(), static_cast<int>(piece.size())) != 1)
                connectionLost(context);
            piece.clear();
        }
    }
}

// The copy's own result; any that follow are read and dropped, so that the connection takes commands again.
pg_result* ServerConnection::finishCopy()
{
    pg_result* result = PQgetResult(connection_);
    while (pg_result* extra = PQgetResult(connection_))
        PQclear(extra);
    return result;
}

const QHash<QString, QString>& ServerConnection::names()
{
    if (!names_) {
        QHash<QString, QString> names;
        const std::unique_ptr<ServerResult> held = run(QString::fromLatin1(ServerNamesQuery), QString());
        for (int row = 0; row < held->rows(); ++row) {
            const QString name = held->value(row, 0).toString();
            names.insert(name.toLower(), name);
        }
        names_ = std::move(names);
    }
    return *names_;
}

void ServerConnection::begin()
{
    run(QStringLiteral("begin"), QString());
    inTransaction_ = true;
}

void ServerConnection::commit()
{
    // The server answers a commit of a transaction in which a statement failed by rolling it back, without
    // an error: that must never pass for a stored change.
    if (PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_INERROR) {
        rollback();
        const QString summary = QStringLiteral("途中で失敗した処理があったため、変更は保存されていません。");
        throw Error(summary, 0, summary, QString(), QStringLiteral("25P02"));
    }
    run(QStringLiteral("commit"), QString());
    inTransaction_ = false;
}

void ServerConnection::rollback()
{
    // The server has already dropped a transaction whose connection broke: nothing is left to undo.
    if (transactionLost_ || PQstatus(connection_) != CONNECTION_OK) {
        transactionLost_ = false;
        inTransaction_ = false;
        return;
    }
    inTransaction_ = false;
    run(QStringLiteral("rollback"), QString());
}

} // namespace db

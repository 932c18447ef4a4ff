#include "platform/db/JetSql.h"
#include "platform/db/Collation.h"
#include "platform/db/Database.h"
#include "platform/db/ServerConnection.h"

#include <QRegularExpression>
#include <string_view>
#include <vector>

namespace db {

namespace {

// Quoted: a name already in the engines' own quotes ("name"), as the layer writes the statements it makes.
enum class Kind { Space, Word, Bracketed, Quoted, Literal, DateLiteral, Number, Symbol };

struct Token {
    Kind kind;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

int literalEnd(const QString& sql, int start)
{
    int i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == QLatin1Char('\'')) {
            if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\''))
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return i;
}

int scanWhile(const QString& sql, int i, bool (*pred)(QChar))
{
    while (i < sql.size() && pred(sql[i]))
        ++i;
    return i;
}

// End of a name in double quotes, an inner quote doubled; the text's end when it is not closed.
int quotedEnd(const QString& sql, int start)
{
    int i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == QLatin1Char('"')) {
            if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('"')) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        int end = i + 1;
        Kind kind = Kind::Symbol;
        if (c.isSpace()) {
            end = scanWhile(sql, i, [](QChar ch) { return ch.isSpace(); });
            kind = Kind::Space;
        } else if (c == QLatin1Char('\'')) {
            end = literalEnd(sql, i);
            kind = Kind::Literal;
        } else if (c == QLatin1Char('"')) {
            end = quotedEnd(sql, i);
            kind = Kind::Quoted;
        } else if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i);
            end = close < 0 ? sql.size() : close + 1;
            kind = Kind::Bracketed;
        } else if (c == QLatin1Char('#')) {
            const int close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close > 0) {
                end = close + 1;
                kind = Kind::DateLiteral;
            }
        } else if (c.isDigit()) {
            end = scanWhile(sql, i, [](QChar ch) { return ch.isDigit() || ch == QLatin1Char('.'); });
            kind = Kind::Number;
        } else if (isWordChar(c)) {
            end = scanWhile(sql, i, isWordChar);
            kind = Kind::Word;
        }
        tokens.push_back({ kind, sql.mid(i, end - i) });
        i = end;
    }
    return tokens;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isIdentifier(const Token& t)
{
    return t.kind == Kind::Word || t.kind == Kind::Bracketed || t.kind == Kind::Quoted;
}

// Index of the next token that is not blank, or tokens.size().
size_t nextSolid(const std::vector<Token>& tokens, size_t i)
{
    while (i < tokens.size() && tokens[i].kind == Kind::Space)
        ++i;
    return i;
}

QString dateLiteral(const QString& jet, Dialect dialect)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^#\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*#$)"));
    const QRegularExpressionMatch m = form.match(jet);
    if (!m.hasMatch())
        return jet;
    auto two = [&](int n) {
        return m.captured(n).isEmpty() ? QStringLiteral("00")
                                       : m.captured(n).rightJustified(2, QLatin1Char('0'));
    };
    const QString text
        = QStringLiteral("'%1-%2-%3 %4:%5:%6'").arg(m.captured(1), two(2), two(3), two(4), two(5), two(6));
    return dialect == Dialect::PostgreSQL ? QStringLiteral("timestamp ") + text : text;
}

QString unquoteLiteral(const QString& literal)
{
    QString inner = literal.mid(1, literal.size() - 2);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// "delete * from" -> "delete from"
void dropDeleteStar(std::vector<Token>& tokens)
{
    const size_t d = nextSolid(tokens, 0);
    if (d >= tokens.size() || !isWord(tokens[d], "delete"))
        return;
    const size_t star = nextSolid(tokens, d + 1);
    if (star < tokens.size() && tokens[star].text == QLatin1String("*")) {
        tokens[star] = { Kind::Space, QString() };
        if (star + 1 < tokens.size() && tokens[star + 1].kind == Kind::Space)
            tokens[star + 1] = { Kind::Space, QString() };
    }
}

// "insert into T select a, b from" -> "insert into T (a,b) select a, b from"
void nameInsertColumns(std::vector<Token>& tokens)
{
    size_t i = nextSolid(tokens, 0);
    if (i >= tokens.size() || !isWord(tokens[i], "insert"))
        return;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !isWord(tokens[i], "into"))
        return;
    const size_t table = nextSolid(tokens, i + 1);
    if (table >= tokens.size() || !isIdentifier(tokens[table]))
        return;
    size_t j = nextSolid(tokens, table + 1);
    if (j >= tokens.size() || !isWord(tokens[j], "select"))
        return;
    j = nextSolid(tokens, j + 1);
    if (j < tokens.size() && isWord(tokens[j], "distinct"))
        j = nextSolid(tokens, j + 1);
    QStringList columns;
    while (j < tokens.size() && isIdentifier(tokens[j])) {
        columns << tokens[j].text;
        j = nextSolid(tokens, j + 1);
        if (j < tokens.size() && tokens[j].text == QLatin1String(","))
            j = nextSolid(tokens, j + 1);
        else
            break;
    }
    if (columns.isEmpty() || j >= tokens.size() || !isWord(tokens[j], "from"))
        return;
    tokens[table].text += QStringLiteral(" (%1)").arg(columns.join(QLatin1Char(',')));
}

// "isnull(x)" -> "((x) IS NULL)"
void rewriteIsNull(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "isnull"))
            continue;
        const size_t open = nextSolid(tokens, i + 1);
        if (open >= tokens.size() || tokens[open].text != QLatin1String("("))
            continue;
        int depth = 0;
        for (size_t k = open; k < tokens.size(); ++k) {
            if (tokens[k].text == QLatin1String("("))
                ++depth;
            else if (tokens[k].text == QLatin1String(")") && --depth == 0) {
                tokens[i].text = QStringLiteral("(");
                tokens[k].text = QStringLiteral(") IS NULL)");
                break;
            }
        }
    }
}

// "T in 'path'" -> "alias.T"
void rewriteInClause(std::vector<Token>& tokens, const std::function<QString(const QString&)>& attachFile)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "in") || i == 0)
            continue;
        size_t before = i - 1;
        while (before > 0 && tokens[before].kind == Kind::Space)
            --before;
        const size_t path = nextSolid(tokens, i + 1);
        if (!isIdentifier(tokens[before]) || path >= tokens.size() || tokens[path].kind != Kind::Literal)
            continue;
        if (!attachFile)
            continue;
        const QString alias = attachFile(unquoteLiteral(tokens[path].text));
        if (!alias.isEmpty())
            tokens[before].text = alias + QLatin1Char('.') + tokens[before].text;
        for (size_t k = before + 1; k <= path; ++k)
            tokens[k] = { Kind::Space, QString() };
        tokens[path].text = QStringLiteral(" ");
    }
}

bool endsOrderTerm(const Token& t, int depth)
{
    return (depth == 0
               && (t.text == QLatin1String(",") || t.text == QLatin1String(";") || isWord(t, "limit")))
        || (depth < 0);
}

// Gives the last operand of one ORDER BY term (before ASC/DESC) the Japanese collation; the index of the
// token that ended the term is returned.
size_t collateOrderTerm(std::vector<Token>& tokens, size_t from)
{
    int depth = 0;
    size_t last = tokens.size();
    size_t beforeLast = tokens.size();
    size_t i = from;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.text == QLatin1String("("))
            ++depth;
        else if (t.text == QLatin1String(")"))
            --depth;
        if (endsOrderTerm(t, depth))
            break;
        if (t.kind != Kind::Space) {
            beforeLast = last;
            last = i;
        }
    }
    size_t operand = last;
    if (last < tokens.size() && (isWord(tokens[last], "asc") || isWord(tokens[last], "desc")))
        operand = beforeLast;
    if (operand < tokens.size() && tokens[operand].kind != Kind::Number
        && (isIdentifier(tokens[operand]) || tokens[operand].text == QLatin1String(")")))
        tokens[operand].text += QStringLiteral(" COLLATE ") + QLatin1String(JapaneseCollation);
    return i;
}

// "order by a, b desc" -> "order by a COLLATE ja, b COLLATE ja desc": Jet sorts texts as Japanese is read.
void collateOrderBy(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "order"))
            continue;
        const size_t by = nextSolid(tokens, i + 1);
        if (by >= tokens.size() || !isWord(tokens[by], "by"))
            continue;
        size_t end = by;
        do
            end = collateOrderTerm(tokens, end + 1);
        while (end < tokens.size() && tokens[end].text == QLatin1String(","));
        i = end;
    }
}

void rewriteWords(std::vector<Token>& tokens, Dialect dialect)
{
    const bool server = dialect == Dialect::PostgreSQL;
    for (Token& t : tokens) {
        if (t.kind == Kind::DateLiteral)
            t.text = dateLiteral(t.text, dialect);
        else if (isWord(t, "true"))
            t.text = server ? QStringLiteral("true") : QStringLiteral("1");
        else if (isWord(t, "false"))
            t.text = server ? QStringLiteral("false") : QStringLiteral("0");
    }
}

// Folding of one character for Jet comparisons; half-width katakana voicing marks are merged by fold().
char32_t foldChar(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0; // full-width ASCII
    else if (c == 0x3000)
        c = 0x20;
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0x30A1 && c <= 0x30F6)
        return c - 0x60; // katakana -> hiragana
    return c;
}

constexpr char16_t halfWidthKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテ"
                                     u"トナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

bool takesVoicing(char32_t kata)
{
    return (kata >= 0x30AB && kata <= 0x30C8 && kata != 0x30C3) || (kata >= 0x30CF && kata <= 0x30DD)
        || kata == 0x30A6;
}

// Folds code points in place; half-width voicing marks merge into the character before them.
void foldInPlace(std::u32string& points)
{
    size_t out = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        char32_t c = points[i];
        if (c >= 0xFF61 && c <= 0xFF9F) {
            c = halfWidthKana[c - 0xFF61];
            const char32_t mark = i + 1 < points.size() ? points[i + 1] : 0;
            if (mark == 0xFF9E && takesVoicing(c)) {
                c = c == 0x30A6 ? 0x30F4 : c + 1;
                ++i;
            } else if (mark == 0xFF9F && c >= 0x30CF && c <= 0x30DD && (c - 0x30CF) % 3 == 0) {
                c += 2;
                ++i;
            }
        }
        points[out++] = foldChar(c);
    }
    points.resize(out);
}

void decodeUtf8(const char* s, int len, std::u32string& out)
{
    out.clear();
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (int i = 0; i < len;) {
        char32_t c = u[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        ++i;
        for (; extra > 0 && i < len; --extra, ++i)
            c = (c << 6) | (u[i] & 0x3F);
        out.push_back(c);
    }
}

void fromQString(const QString& text, std::u32string& out)
{
    const QList<uint> points = text.toUcs4();
    out.assign(points.begin(), points.end());
}

// A character of a text being matched: decoded code points, or the bytes of an ASCII text.
char32_t at(const std::u32string& t, size_t i)
{
    return t[i];
}
char32_t at(std::string_view t, size_t i)
{
    return static_cast<unsigned char>(t[i]);
}

bool matchSet(const std::u32string& p, size_t& pi, char32_t c, bool& ok)
{
    // p[pi] == '['; on return pi is past ']'. ok false when the set is unterminated.
    size_t k = pi + 1;
    bool negate = false;
    if (k < p.size() && p[k] == U'!') {
        negate = true;
        ++k;
    }
    bool found = false;
    const size_t start = k;
    while (k < p.size() && (p[k] != U']' || k == start)) {
        if (k + 2 < p.size() && p[k + 1] == U'-' && p[k + 2] != U']') {
            found = found || (c >= p[k] && c <= p[k + 2]);
            k += 3;
        } else {
            found = found || c == p[k];
            ++k;
        }
    }
    ok = k < p.size();
    pi = k + 1;
    return found != negate;
}

template <typename Text> bool matchFrom(const Text& t, size_t ti, const std::u32string& p, size_t pi)
{
    while (pi < p.size()) {
        const char32_t pc = p[pi];
        if (pc == U'*') {
            while (pi < p.size() && p[pi] == U'*')
                ++pi;
            if (pi == p.size())
                return true;
            for (size_t k = ti; k <= t.size(); ++k)
                if (matchFrom(t, k, p, pi))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (pc == U'[') {
            size_t next = pi;
            bool ok = true;
            const bool inSet = matchSet(p, next, at(t, ti), ok);
            if (ok) {
                if (!inSet)
                    return false;
                pi = next;
                ++ti;
                continue;
            }
        }
        const bool one
            = pc == U'?' || (pc == U'#' && at(t, ti) >= U'0' && at(t, ti) <= U'9') || pc == at(t, ti);
        if (!one)
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

QString serverQuoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

// "[Name]" -> ""Name"", and a bare name the server holds with upper-case letters quoted in that case: Jet
// ignores the case of names, the server folds bare ones to lower case and matches quoted ones exactly.
void quoteNames(std::vector<Token>& tokens, const QHash<QString, QString>* serverNames)
{
    for (Token& t : tokens) {
        const bool bracketed = t.kind == Kind::Bracketed && t.text.endsWith(QLatin1Char(']'));
        if (!bracketed && t.kind != Kind::Word)
            continue;
        const QString name = bracketed ? t.text.mid(1, t.text.size() - 2) : t.text;
        const QString held = serverNames ? serverNames->value(name.toLower()) : QString();
        if (!held.isEmpty())
            t.text = serverQuoted(held);
        else if (bracketed)
            t.text = serverQuoted(name);
    }
}

// "select ... for update [nowait]" -> "select ...": the row lock of a server; a SQLite file has one writer
// at a time.
void dropForUpdate(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "for"))
            continue;
        const size_t update = nextSolid(tokens, i + 1);
        if (update >= tokens.size() || !isWord(tokens[update], "update"))
            continue;
        const size_t nowait = nextSolid(tokens, update + 1);
        const size_t last = nowait < tokens.size() && isWord(tokens[nowait], "nowait") ? nowait : update;
        for (size_t k = i; k <= last; ++k)
            tokens[k] = { Kind::Space, QString() };
    }
}

// "?" -> "$1", "$2", ...: the server numbers its parameters.
void numberParameters(std::vector<Token>& tokens)
{
    int number = 0;
    for (Token& t : tokens)
        if (t.kind == Kind::Symbol && t.text == QLatin1String("?"))
            t.text = QStringLiteral("$%1").arg(++number);
}

// "COLLATE ja" -> "COLLATE "ja-x-icu"" (the reading-order indexes).
void nameServerCollation(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "collate"))
            continue;
        const size_t name = nextSolid(tokens, i + 1);
        if (name < tokens.size() && tokens[name].kind == Kind::Word
            && tokens[name].text == QLatin1String(JapaneseCollation))
            tokens[name].text = QStringLiteral("\"%1\"").arg(QLatin1String(ServerJapaneseCollation));
    }
}

// Index of the previous token that is not blank; tokens.size() when there is none.
size_t previousSolid(const std::vector<Token>& tokens, size_t i)
{
    while (i > 0) {
        --i;
        if (tokens[i].kind != Kind::Space)
            return i;
    }
    return tokens.size();
}

// The first token of the operand that ends at last: a name (maybe qualified), or a parenthesised group with
// the function name before it.
size_t operandStart(const std::vector<Token>& tokens, size_t last)
{
    size_t start = last;
    if (tokens[last].text == QLatin1String(")")) {
        int depth = 0;
        for (size_t k = last + 1; k-- > 0;) {
            if (tokens[k].text == QLatin1String(")"))
                ++depth;
            else if (tokens[k].text == QLatin1String("(") && --depth == 0) {
                start = k;
                break;
            }
        }
        if (start > 0 && tokens[start - 1].kind == Kind::Word)
            --start;
        return start;
    }
    while (start >= 2 && tokens[start - 1].text == QLatin1String(".") && isIdentifier(tokens[start - 2]))
        start -= 2;
    return start;
}

QString escapedForRegex(char32_t c)
{
    static const QString special = QStringLiteral(".^$|()[]{}*+?\\");
    const QString text = QString::fromUcs4(&c, 1);
    return special.contains(text) ? QLatin1Char('\\') + text : text;
}

// A folded Jet pattern as an anchored POSIX regular expression (for # and [sets], which LIKE lacks).
QString jetPatternRegex(const std::u32string& p)
{
    QString regex = QStringLiteral("^");
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        const size_t close = c == U'[' ? p.find(U']', i + 2) : std::u32string::npos;
        if (c == U'*')
            regex += QStringLiteral(".*");
        else if (c == U'?')
            regex += QLatin1Char('.');
        else if (c == U'#')
            regex += QStringLiteral("[0-9]");
        else if (c == U'[' && close != std::u32string::npos) {
            size_t k = i + 1;
            regex += QLatin1Char('[');
            if (p[k] == U'!') {
                regex += QLatin1Char('^');
                ++k;
            }
            for (; k < close; ++k) {
                const bool range = p[k] == U'-' && k > i + 1 && k + 1 < close;
                regex += range ? QStringLiteral("-") : escapedForRegex(p[k]);
            }
            regex += QLatin1Char(']');
            i = close;
        } else
            regex += escapedForRegex(c);
    }
    return regex + QLatin1Char('$');
}

// A folded Jet pattern with only * and ? as LIKE's % and _ (LIKE can use an index; a regex cannot).
QString jetPatternLike(const std::u32string& p)
{
    QString like;
    for (const char32_t c : p) {
        if (c == U'*')
            like += QLatin1Char('%');
        else if (c == U'?')
            like += QLatin1Char('_');
        else if (c == U'%' || c == U'_' || c == U'\\')
            like += QLatin1Char('\\') + QString::fromUcs4(&c, 1);
        else
            like += QString::fromUcs4(&c, 1);
    }
    return like;
}

bool needsRegex(const std::u32string& p)
{
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == U'#' || (p[i] == U'[' && p.find(U']', i + 2) != std::u32string::npos))
            return true;
    return false;
}

// "x [not] like 'pattern'" -> "jet_fold(x) [not] like 'folded'" or "jet_fold(x) ~ '^regex$'" (!~ for not):
// the server compares folded texts as jetLike does.
void rewriteLike(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "like"))
            continue;
        const size_t pattern = nextSolid(tokens, i + 1);
        size_t last = previousSolid(tokens, i);
        if (pattern >= tokens.size() || tokens[pattern].kind != Kind::Literal || last >= tokens.size())
            continue;
        size_t negation = tokens.size();
        if (isWord(tokens[last], "not")) {
            negation = last;
            last = previousSolid(tokens, last);
            if (last >= tokens.size())
                continue;
        }
        const QString folded = jetFold(unquoteLiteral(tokens[pattern].text));
        const QList<uint> points = folded.toUcs4();
        const std::u32string p(points.begin(), points.end());
        tokens[operandStart(tokens, last)].text.prepend(QStringLiteral("jet_fold("));
        tokens[last].text += QLatin1Char(')');
        if (needsRegex(p)) {
            if (negation < tokens.size()) {
                tokens[negation].text.clear();
                if (tokens[negation + 1].kind == Kind::Space)
                    tokens[negation + 1].text.clear();
            }
            tokens[i].text = negation < tokens.size() ? QStringLiteral("!~") : QStringLiteral("~");
            tokens[pattern].text = quote(jetPatternRegex(p));
        } else {
            tokens[pattern].text = quote(jetPatternLike(p));
        }
    }
}

// A Jet column type (with its size) as PostgreSQL's; empty for a word that is no type.
QString serverType(const QString& jetType, const QString& size)
{
    const QString collated = QStringLiteral(" COLLATE \"%1\"").arg(QLatin1String(ServerJapaneseCollation));
    const QString type = jetType.toUpper();
    if (type == QLatin1String("TEXT") || type == QLatin1String("VARCHAR"))
        return QStringLiteral("varchar(%1)").arg(size.isEmpty() ? QStringLiteral("255") : size) + collated;
    static const std::vector<std::pair<const char*, const char*>> types { { "BOOLEAN", "boolean" },
        { "BIT", "boolean" }, { "BYTE", "smallint" }, { "SMALLINT", "smallint" }, { "SHORT", "smallint" },
        { "LONG", "integer" }, { "INTEGER", "integer" }, { "INT", "integer" },
        { "CURRENCY", "numeric(19,4)" }, { "SINGLE", "real" }, { "REAL", "real" },
        { "DOUBLE", "double precision" }, { "FLOAT", "double precision" }, { "DATETIME", "timestamp" },
        { "DATE", "timestamp" }, { "LONGTEXT", "text" }, { "MEMO", "text" } };
    for (const auto& [jet, server] : types)
        if (type == QLatin1String(jet))
            return QLatin1String(server)
                + (type == QLatin1String("LONGTEXT") || type == QLatin1String("MEMO") ? collated : QString());
    return {};
}

// One column definition from "name" on: its type (and size) as PostgreSQL's, a yes/no default as a
// boolean. Returns the index past the definition (the comma or closing parenthesis, or the end).
size_t translateColumn(std::vector<Token>& tokens, size_t name)
{
    const size_t type = nextSolid(tokens, name + 1);
    if (type >= tokens.size() || tokens[type].kind != Kind::Word)
        return type;
    QString size;
    size_t typeEnd = type;
    const size_t open = nextSolid(tokens, type + 1);
    if (open < tokens.size() && tokens[open].text == QLatin1String("(")) {
        const size_t number = nextSolid(tokens, open + 1);
        const size_t close = nextSolid(tokens, number + 1);
        if (close < tokens.size() && tokens[number].kind == Kind::Number
            && tokens[close].text == QLatin1String(")")) {
            size = tokens[number].text;
            typeEnd = close;
        }
    }
    const QString server = serverType(tokens[type].text, size);
    if (!server.isEmpty()) {
        tokens[type].text = server;
        for (size_t k = type + 1; k <= typeEnd; ++k)
            tokens[k] = { Kind::Space, QString() };
    }
    const bool yesNo = server == QLatin1String("boolean");
    size_t i = typeEnd + 1;
    for (int depth = 0; i < tokens.size(); ++i) {
        if (tokens[i].text == QLatin1String("("))
            ++depth;
        else if (tokens[i].text == QLatin1String(")") && --depth < 0)
            break;
        else if (depth == 0 && tokens[i].text == QLatin1String(","))
            break;
        else if (yesNo && tokens[i].kind == Kind::Number)
            tokens[i].text
                = tokens[i].text.toDouble() != 0 ? QStringLiteral("true") : QStringLiteral("false");
    }
    return i;
}

bool isConstraintWord(const Token& t)
{
    return isWord(t, "primary") || isWord(t, "unique") || isWord(t, "constraint") || isWord(t, "check")
        || isWord(t, "foreign");
}

// "create table T (a TEXT(50), b CURRENCY)" -> "create table T ("__rowid__" bigint generated by default as
// identity primary key, a varchar(50) COLLATE "ja-x-icu", b numeric(19,4))"
void translateCreateTable(std::vector<Token>& tokens)
{
    size_t i = nextSolid(tokens, 0);
    if (i >= tokens.size() || !isWord(tokens[i], "create"))
        return;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !isWord(tokens[i], "table"))
        return;
    const size_t table = nextSolid(tokens, i + 1);
    const size_t open = nextSolid(tokens, table + 1);
    if (open >= tokens.size() || tokens[open].text != QLatin1String("("))
        return;
    bool hasPrimaryKey = false;
    for (const Token& t : tokens)
        hasPrimaryKey = hasPrimaryKey || isWord(t, "primary");
    tokens[open].text += QStringLiteral("\"%1\" bigint generated by default as identity %2, ")
                             .arg(QLatin1String(RowKey),
                                 hasPrimaryKey ? QStringLiteral("unique") : QStringLiteral("primary key"));
    for (size_t k = nextSolid(tokens, open + 1); k < tokens.size();) {
        const size_t end = isConstraintWord(tokens[k]) ? k : translateColumn(tokens, k);
        size_t next = end;
        int depth = 0;
        for (; next < tokens.size(); ++next) {
            if (tokens[next].text == QLatin1String("("))
                ++depth;
            else if (tokens[next].text == QLatin1String(")") && --depth < 0)
                return;
            else if (depth == 0 && tokens[next].text == QLatin1String(","))
                break;
        }
        k = nextSolid(tokens, next + 1);
    }
}

// "alter table T add [column] c TYPE" -> the type as PostgreSQL's.
void translateAddColumn(std::vector<Token>& tokens)
{
    size_t i = nextSolid(tokens, 0);
    if (i >= tokens.size() || !isWord(tokens[i], "alter"))
        return;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !isWord(tokens[i], "table"))
        return;
    i = nextSolid(tokens, nextSolid(tokens, i + 1) + 1);
    if (i >= tokens.size() || !isWord(tokens[i], "add"))
        return;
    i = nextSolid(tokens, i + 1);
    if (i < tokens.size() && isWord(tokens[i], "column"))
        i = nextSolid(tokens, i + 1);
    if (i < tokens.size() && isIdentifier(tokens[i]))
        translateColumn(tokens, i);
}
} // namespace

QString translateJet(const QString& jetSql, const std::function<QString(const QString&)>& attachFile,
    Dialect dialect, const QHash<QString, QString>* serverNames)
{
    std::vector<Token> tokens = tokenize(jetSql);
    if (dialect == Dialect::PostgreSQL)
        quoteNames(tokens, serverNames);
    dropDeleteStar(tokens);
    nameInsertColumns(tokens);
    rewriteIsNull(tokens);
    rewriteInClause(tokens, attachFile);
    if (dialect == Dialect::PostgreSQL) {
        translateCreateTable(tokens);
        translateAddColumn(tokens);
        rewriteLike(tokens);
        numberParameters(tokens);
        nameServerCollation(tokens);
    }
    rewriteWords(tokens, dialect);
    if (dialect == Dialect::SQLite) {
        // The lock clause goes first: it would otherwise read as the last ORDER BY term.
        dropForUpdate(tokens);
        collateOrderBy(tokens);
    }
    QString sql;
    sql.reserve(jetSql.size() + 16);
    for (const Token& t : tokens)
        sql += t.text;
    return sql;
}

namespace {

// Quick test before tokenizing: a digit after "=", "<" or ">" (blanks between allowed).
bool mayCompareNumber(const QString& sql)
{
    bool afterComparison = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            afterComparison = true;
        else if (afterComparison && c.isDigit())
            return true;
        else if (!c.isSpace())
            afterComparison = false;
    }
    return false;
}

bool isLiftable(const std::vector<Token>& tokens)
{
    const size_t first = nextSolid(tokens, 0);
    if (first >= tokens.size()
        || !(isWord(tokens[first], "select") || isWord(tokens[first], "insert")
            || isWord(tokens[first], "update") || isWord(tokens[first], "delete")))
        return false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Symbol && !isWord(tokens[i], "in"))
            continue;
        if (tokens[i].text == QLatin1String("?"))
            return false;
        const size_t next = nextSolid(tokens, i + 1);
        if (tokens[i].text == QLatin1String(";") && next < tokens.size())
            return false;
        if (isWord(tokens[i], "in") && next < tokens.size() && tokens[next].kind == Kind::Literal)
            return false;
    }
    return true;
}

// A whole number, written plainly, that a comparison's operator stands before.
std::optional<qint64> comparedNumber(const std::vector<Token>& tokens, size_t i)
{
    const Token& t = tokens[i];
    if (t.kind != Kind::Number || t.text.contains(QLatin1Char('.')) || t.text.size() > 18)
        return std::nullopt;
    if (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Word)
        return std::nullopt; // "1e5"
    size_t before = i;
    while (before > 0 && tokens[before - 1].kind == Kind::Space)
        --before;
    if (before == 0)
        return std::nullopt;
    const QString& op = tokens[before - 1].text;
    if (op != QLatin1String("=") && op != QLatin1String("<") && op != QLatin1String(">"))
        return std::nullopt;
    return t.text.toLongLong();
}

} // namespace

namespace {

// Where the lifted numbers stand in a text: their offsets and lengths, the same in every text of one shape.
struct LiftPlan {
    bool liftable = false;
    std::vector<std::pair<int, int>> numbers;
};

LiftPlan planLift(const QString& jetSql)
{
    std::vector<Token> tokens = tokenize(jetSql);
    LiftPlan plan;
    plan.liftable = isLiftable(tokens);
    int offset = 0;
    for (size_t i = 0; plan.liftable && i < tokens.size(); ++i) {
        const int length = static_cast<int>(tokens[i].text.size());
        if (comparedNumber(tokens, i))
            plan.numbers.emplace_back(offset, length);
        offset += length;
    }
    return plan;
}

// The text with every ASCII digit made '0': texts that differ only in their numbers share it, and so the
// tokens, the lengths of their numbers and the plan (a number of more than 18 digits is never lifted).
QString shapeOf(const QString& jetSql)
{
    QString shape = jetSql;
    for (QChar& c : shape)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    return shape;
}

// The plans of the shapes met so far, per thread (each connection belongs to one): tokenizing every text
// anew was most of what reading one slip cost the layer.
const LiftPlan& knownPlan(const QString& jetSql)
{
    static constexpr int Capacity = 256;
    thread_local QHash<QString, LiftPlan> plans;
    const QString shape = shapeOf(jetSql);
    if (const auto found = plans.constFind(shape); found != plans.cend())
        return *found;
    if (plans.size() >= Capacity)
        plans.clear();
    return *plans.insert(shape, planLift(jetSql));
}

} // namespace

LiftedNumbers liftComparedNumbers(const QString& jetSql)
{
    if (!mayCompareNumber(jetSql))
        return { jetSql, {} };
    const LiftPlan& plan = knownPlan(jetSql);
    if (!plan.liftable)
        return { jetSql, {} };
    LiftedNumbers lifted;
    lifted.text.reserve(jetSql.size());
    int done = 0;
    for (const auto& [offset, length] : plan.numbers) {
        lifted.text += QStringView(jetSql).mid(done, offset - done);
        lifted.text += QLatin1Char('?');
        lifted.values.push_back(QStringView(jetSql).mid(offset, length).toLongLong());
        done = offset + length;
    }
    lifted.text += QStringView(jetSql).mid(done);
    return lifted;
}

QString jetFold(const QString& text)
{
    std::u32string folded;
    fromQString(text, folded);
    foldInPlace(folded);
    return QString::fromUcs4(folded.data(), static_cast<qsizetype>(folded.size()));
}

bool jetLike(const QString& text, const QString& pattern)
{
    std::u32string t;
    std::u32string p;
    fromQString(text, t);
    fromQString(pattern, p);
    foldInPlace(t);
    foldInPlace(p);
    return matchFrom(t, 0, p, 0);
}

bool jetLikeUtf8(const char* text, int textLength, const char* pattern, int patternLength)
{
    return JetPattern(pattern, patternLength).matches(text, textLength);
}

JetPattern::JetPattern(const char* utf8, int length)
{
    decodeUtf8(utf8, length, folded_);
    foldInPlace(folded_);
}

bool JetPattern::matches(const char* text, int length) const
{
    // An ASCII text folds to itself with its capitals made small: it is matched on its bytes, without
    // decoding (codes, numbers, most names of the masters).
    const std::string_view bytes(text, static_cast<size_t>(length));
    bool capitals = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return matchesFolded(text, length);
        capitals = capitals || (c >= 'A' && c <= 'Z');
    }
    if (!capitals)
        return matchFrom(bytes, 0, folded_, 0);
    thread_local std::string lower;
    lower.assign(bytes);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return matchFrom(std::string_view(lower), 0, folded_, 0);
}

bool JetPattern::matchesFolded(const char* text, int length) const
{
    thread_local std::u32string t;
    decodeUtf8(text, length, t);
    foldInPlace(t);
    return matchFrom(t, 0, folded_, 0);
}

} // namespace db

namespace db {

QString serverIdentifier(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

// Measured on 5,000 rows of a local server: like through this function reads every row, 33-40 ms a search
// whatever the pattern; an expression index on jet_fold(column) brings a prefix search ('かな*') down to
// 6 ms but leaves a contains search ('*かな*', what the master screens ask) at 29 ms, and makes inserts three
// times slower (72 ms against 25 ms for 5,000 rows). The masters hold a few thousand rows, so the function
// alone is used, and no column carries an index that only some searches could use.
QString jetFoldFunction()
{
    QString from;
    QString to;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        from += QChar(c);
        to += QChar(c + 32);
    }
    // The same katakana range as foldChar; NFKC has already made half-width kana full width.
    for (char16_t c = 0x30A1; c <= 0x30F6; ++c) {
        from += QChar(c);
        to += QChar(c - 0x60);
    }
    return QStringLiteral(
        "create or replace function jet_fold(text) returns text language sql immutable strict "
        "parallel safe as $$ select translate(normalize($1, NFKC), %1, %2) $$")
        .arg(quote(from), quote(to));
}

std::optional<ServerInsert> splitServerInsert(const QString& jetSql)
{
    std::vector<Token> tokens = tokenize(jetSql);
    size_t i = nextSolid(tokens, 0);
    if (i >= tokens.size() || !isWord(tokens[i], "insert"))
        return std::nullopt;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !isWord(tokens[i], "into"))
        return std::nullopt;
    const size_t table = nextSolid(tokens, i + 1);
    if (table >= tokens.size() || !isIdentifier(tokens[table]))
        return std::nullopt;
    ServerInsert insert;
    insert.table = tokens[table].text;
    size_t select = nextSolid(tokens, table + 1);
    if (select < tokens.size() && tokens[select].text == QLatin1String("(")) {
        for (select = nextSolid(tokens, select + 1);
             select < tokens.size() && tokens[select].text != QLatin1String(")");
             select = nextSolid(tokens, select + 1))
            if (isIdentifier(tokens[select]))
                insert.columns << tokens[select].text;
        select = nextSolid(tokens, select + 1);
    }
    if (select >= tokens.size() || !isWord(tokens[select], "select"))
        return std::nullopt;
    for (size_t k = select; k < tokens.size(); ++k) {
        const size_t path = nextSolid(tokens, k + 1);
        if (!isWord(tokens[k], "in") || path >= tokens.size() || tokens[path].kind != Kind::Literal
            || !isConnectionText(unquoteLiteral(tokens[path].text)))
            continue;
        insert.url = unquoteLiteral(tokens[path].text);
        for (size_t blank = k; blank <= path; ++blank)
            tokens[blank] = { Kind::Space, QStringLiteral(" ") };
    }
    if (insert.url.isEmpty())
        return std::nullopt;
    if (insert.columns.isEmpty()) {
        std::vector<Token> named = tokens;
        nameInsertColumns(named);
        const QString withColumns = named[table].text;
        const int open = withColumns.indexOf(QStringLiteral(" ("));
        if (open > 0)
            for (const QString& column :
                withColumns.mid(open + 2, withColumns.size() - open - 3).split(QLatin1Char(',')))
                insert.columns << column;
    }
    for (size_t k = select; k < tokens.size(); ++k)
        insert.select += tokens[k].text;
    return insert;
}

} // namespace db

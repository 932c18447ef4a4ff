#include "platform/db/JetSql.h"
#include "platform/db/Collation.h"

#include <QRegularExpression>
#include <vector>

namespace db {

namespace {

enum class Kind { Space, Word, Bracketed, Literal, DateLiteral, Number, Symbol };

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
    return t.kind == Kind::Word || t.kind == Kind::Bracketed;
}

// Index of the next token that is not blank, or tokens.size().
size_t nextSolid(const std::vector<Token>& tokens, size_t i)
{
    while (i < tokens.size() && tokens[i].kind == Kind::Space)
        ++i;
    return i;
}

QString dateLiteral(const QString& jet)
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
    return QStringLiteral("'%1-%2-%3 %4:%5:%6'").arg(m.captured(1), two(2), two(3), two(4), two(5), two(6));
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

void rewriteWords(std::vector<Token>& tokens)
{
    for (Token& t : tokens) {
        if (t.kind == Kind::DateLiteral)
            t.text = dateLiteral(t.text);
        else if (isWord(t, "true"))
            t.text = QStringLiteral("1");
        else if (isWord(t, "false"))
            t.text = QStringLiteral("0");
        else if (t.kind == Kind::Word || t.kind == Kind::Bracketed) {
            t.text.replace(QStringLiteral("市町村カナ"), QStringLiteral("市町村かな"));
            t.text.replace(QStringLiteral("町名カナ"), QStringLiteral("町名かな"));
        }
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

bool matchFrom(const std::u32string& t, size_t ti, const std::u32string& p, size_t pi)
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
            const bool inSet = matchSet(p, next, t[ti], ok);
            if (ok) {
                if (!inSet)
                    return false;
                pi = next;
                ++ti;
                continue;
            }
        }
        const bool one = pc == U'?' || (pc == U'#' && t[ti] >= U'0' && t[ti] <= U'9') || pc == t[ti];
        if (!one)
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

} // namespace

QString translateJet(const QString& jetSql, const std::function<QString(const QString&)>& attachFile)
{
    std::vector<Token> tokens = tokenize(jetSql);
    dropDeleteStar(tokens);
    nameInsertColumns(tokens);
    rewriteIsNull(tokens);
    rewriteInClause(tokens, attachFile);
    rewriteWords(tokens);
    collateOrderBy(tokens);
    QString sql;
    sql.reserve(jetSql.size() + 16);
    for (const Token& t : tokens)
        sql += t.text;
    return sql;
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
    thread_local std::u32string t;
    thread_local std::u32string p;
    decodeUtf8(text, textLength, t);
    decodeUtf8(pattern, patternLength, p);
    foldInPlace(t);
    foldInPlace(p);
    return matchFrom(t, 0, p, 0);
}

} // namespace db

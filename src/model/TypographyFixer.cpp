/*
 * Splits a text into tokens in one forward pass and joins their texts into the fixed string. fix()
 * takes a scalar, picks a handler by it, and the handler consumes as much more as belongs to its
 * token. The handlers share the read position, a one-scalar buffer for putting back what was read
 * too far, and the previous scalar, by which a quote is judged to be opening or closing. The marks
 * are chosen in the constructor, before any text is read.
 */
#include "TypographyFixer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QStringList>

namespace {

constexpr char32_t QuotationMark = U'"';
constexpr char32_t Apostrophe = U'\'';
constexpr char32_t HyphenMinus = U'-';
constexpr char32_t LessThan = U'<';
constexpr char32_t GreaterThan = U'>';
constexpr char32_t Solidus = U'/';
constexpr char32_t Space = U' ';
constexpr char32_t AcuteAccent = U'\u00B4';
constexpr char32_t GraveAccent = U'`';

// The whitespace-and-newline set: general category Z, the controls U+0009 to
// U+000D and U+0085.
bool isWhiteSpace(char32_t c)
{
    // Tab, line feed and the other controls have category Cc, so the category test below would
    // miss them. The no-break space is in category Z and does count as white space.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The last scalar of a non-empty text.
char32_t lastScalar(const QString &text)
{
    const qsizetype n = text.size();
    // A surrogate pair has to be joined, or category tests on the result would see only its low
    // half.
    if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(n - 2), text.at(n - 1));
    return text.at(n - 1).unicode();
}

// One language's quotation marks. A mark may be longer than one code unit: the French ones include
// a no-break space.
struct Marks
{
    const char16_t *openingDouble;
    const char16_t *closingDouble;
    const char16_t *openingSingle;
    const char16_t *closingSingle;
};

} // namespace

const QString TypographyFixer::apostrophe = QStringLiteral(u"\u2019");
const QString TypographyFixer::enDash = QStringLiteral(u"\u2013");
// Compared with the tag name exactly as written, so the entries must be bare names without
// brackets or attributes.
const QSet<QString> TypographyFixer::tagsToSkip = {
    QStringLiteral("pre"),  QStringLiteral("code"), QStringLiteral("var"),
    QStringLiteral("samp"), QStringLiteral("kbd"),  QStringLiteral("math"),
    QStringLiteral("script"), QStringLiteral("style"),
};
// Consulted for double quotes only; a single quote accepts any punctuation before it as a sign
// that it may be opening.
const QSet<char32_t> TypographyFixer::openingBracketsSet = {U'(', U'['};

QString TypographyFixer::Result::stringValue() const
{
    switch (m_value) {
    case Result::openingSingle: return QStringLiteral("opening-single");
    case Result::closingSingle: return QStringLiteral("closing-single");
    case Result::openingDouble: return QStringLiteral("opening-double");
    case Result::closingDouble: return QStringLiteral("closing-double");
    case Result::apostrophe: return QStringLiteral("apostrophe");
    case Result::enDash: return QStringLiteral("en-dash");
    case Result::unchanged: return QStringLiteral("unchanged");
    case Result::ignored: return QStringLiteral("ignored");
    case Result::skipped: return QStringLiteral("skipped");
    }
    return {};
}

TypographyFixer::TypographyFixer(const QString &language, const QString &text, bool isHTML)
    : m_language(language)
    , m_text(text)
    , m_isHTML(isHTML)
    , m_openingDoubleQuote(QStringLiteral(u"\u00B7"))
    , m_closingDoubleQuote(QStringLiteral(u"\u00B7"))
    , m_openingSingleQuote(QStringLiteral(u"\u00B7"))
    , m_closingSingleQuote(QStringLiteral(u"\u00B7"))
{
    // Replaces all four placeholder marks, since a language without a row gets the fallback set.
    applyLanguage();
}

void TypographyFixer::applyLanguage()
{
    struct Row
    {
        QStringList codes;
        Marks marks;
    };
    // A language matches only as a whole code in the same case. That is why "de_CH" has a row of
    // its own and does not use the one of "de", and why "en" ends up with the fallback.
    static const QList<Row> table = {
        {{QStringLiteral("he")}, {u"\"", u"\"", u"'", u"'"}},
        {{QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("et"),
          QStringLiteral("is"), QStringLiteral("lt"), QStringLiteral("lv"), QStringLiteral("sk"),
          QStringLiteral("sl")},
         {u"\u201E", u"\u201C", u"\u201A", u"\u2018"}},
        {{QStringLiteral("de_CH"), QStringLiteral("de_LI")},
         {u"\u00AB", u"\u00BB", u"\u2039", u"\u203A"}},
        {{QStringLiteral("bs"), QStringLiteral("fi"), QStringLiteral("sv")},
         {u"\u201D", u"\u201D", u"\u2019", u"\u2019"}},
        {{QStringLiteral("fr")},
         {u"\u00AB\u00A0", u"\u00A0\u00BB", u"\u2039\u00A0", u"\u00A0\u203A"}},
        {{QStringLiteral("hu"), QStringLiteral("pl"), QStringLiteral("ro")},
         {u"\u201E", u"\u201D", u"\u2019", u"\u2019"}},
        {{QStringLiteral("ja")}, {u"\u300C", u"\u300D", u"\u300E", u"\u300F"}},
        {{QStringLiteral("ru"), QStringLiteral("no"), QStringLiteral("nn")},
         {u"\u00AB", u"\u00BB", u"\u2019", u"\u2019"}},
    };
    static constexpr Marks fallback = {u"\u201C", u"\u201D", u"\u2018", u"\u2019"};

    Marks marks = fallback;
    for (const Row &row : table) {
        if (row.codes.contains(m_language, Qt::CaseSensitive)) {
            marks = row.marks;
            break;
        }
    }
    m_openingDoubleQuote = QString::fromUtf16(marks.openingDouble);
    m_closingDoubleQuote = QString::fromUtf16(marks.closingDouble);
    m_openingSingleQuote = QString::fromUtf16(marks.openingSingle);
    m_closingSingleQuote = QString::fromUtf16(marks.closingSingle);
}

QString TypographyFixer::fix()
{
    QElapsedTimer timer;
    if (m_measurePerformance)
        timer.start();

    // Each round consumes at least the scalar it switches on, so the loop ends with the text.
    // Afterwards the read position stays at the end, and a second call would return an empty
    // string.
    QList<Token> tokens;
    while (const std::optional<char32_t> c = nextScalar()) {
        switch (*c) {
        case QuotationMark:
        case Apostrophe:
        case HyphenMinus:
            tokens.append(quoteOrDash(*c));
            break;
        case AcuteAccent:
        case GraveAccent:
            tokens.append({Result::apostrophe, apostrophe});
            break;
        case LessThan:
            // Without isHTML a "<" is ordinary text and starts an unchanged run.
            tokens.append(m_isHTML ? tag() : run(*c));
            break;
        default:
            tokens.append(run(*c));
            break;
        }
    }

    // The lengths are summed first so that the result is allocated once.
    qsizetype length = 0;
    for (const Token &token : tokens)
        length += token.text.size();
    QString result;
    result.reserve(length);
    for (const Token &token : tokens) {
        result += token.text;
        if (m_debugMode)
            qDebug().noquote() << token.result.stringValue() << token.text;
    }
    if (m_measurePerformance)
        qDebug().noquote() << "Typography fix took" << timer.nsecsElapsed() << "ns";
    return result;
}

std::optional<char32_t> TypographyFixer::nextScalar()
{
    // The scalar put back comes before m_text in reading order, so it must be returned first. One
    // slot is enough because a handler looks ahead by a single scalar.
    if (m_bufferedScalar) {
        const char32_t c = *m_bufferedScalar;
        m_bufferedScalar.reset();
        return c;
    }
    if (m_textPosition >= m_text.size())
        return std::nullopt;
    const QChar first = m_text.at(m_textPosition++);
    if (first.isHighSurrogate() && m_textPosition < m_text.size()
        && m_text.at(m_textPosition).isLowSurrogate()) {
        // A pair counts as one scalar but advances the position by two code units.
        return QChar::surrogateToUcs4(first, m_text.at(m_textPosition++));
    }
    // A lone surrogate is passed on as it stands so that no code unit is lost.
    return first.unicode();
}

void TypographyFixer::appendScalar(QString &out, char32_t scalar)
{
    // A lone surrogate needs no pair and is written back as the single code unit it was read as.
    if (QChar::requiresSurrogates(scalar)) {
        out += QChar(QChar::highSurrogate(scalar));
        out += QChar(QChar::lowSurrogate(scalar));
    } else {
        out += QChar(char16_t(scalar));
    }
}

// Decides from the neighbours on both sides, and the order of the tests matters: a missing
// neighbour is handled first, so the later tests can dereference both. For "'Hi'" in double
// quotes, the fallback marks come out as U+201C, U+2018, Hi, U+2019, U+201D.
TypographyFixer::Token TypographyFixer::quoteOrDash(char32_t c)
{
    const std::optional<char32_t> prev = m_previousScalar;
    const std::optional<char32_t> next = nextScalar();
    // The neighbour was only looked at; putting it back lets fix() dispatch on it next.
    m_bufferedScalar = next;

    Token token;
    if (c == QuotationMark) {
        // A quote at the very start is opening, even when it is the whole text.
        if (!prev)
            token = {Result::openingDouble, m_openingDoubleQuote};
        else if (!next)
            token = {Result::closingDouble, m_closingDoubleQuote};
        else if (isWhiteSpace(*prev) || openingBracketsSet.contains(*prev))
            token = {Result::openingDouble, m_openingDoubleQuote};
        else
            token = {Result::closingDouble, m_closingDoubleQuote};
    } else if (c == Apostrophe) {
        // In "it's" the mark stands between two letters and becomes an apostrophe; in "dogs'
        // tails" white space follows, so it becomes a closing quote.
        if (!prev)
            token = {Result::openingSingle, m_openingSingleQuote};
        else if (!next)
            token = {Result::closingSingle, m_closingSingleQuote};
        else if (isWhiteSpace(*prev))
            token = {Result::openingSingle, m_openingSingleQuote};
        else if (QChar::isPunct(*prev) && !isWhiteSpace(*next))
            token = {Result::openingSingle, m_openingSingleQuote};
        else if (!isWhiteSpace(*next) && !QChar::isPunct(*next))
            token = {Result::apostrophe, apostrophe};
        else
            token = {Result::closingSingle, m_closingSingleQuote};
    } else {
        // Only a hyphen with white space on both sides becomes a dash: "a - b" changes, while
        // "well-known", "a -- b" and a hyphen at either end of the text stay.
        if (prev && next && isWhiteSpace(*prev) && isWhiteSpace(*next))
            token = {Result::enDash, enDash};
        else
            token = {Result::ignored, QStringLiteral("-")};
    }
    // The replacement, not the source character, is what the next mark sees. After a French
    // opening double quote that is a no-break space, so a single quote directly behind it is
    // opening too.
    m_previousScalar = lastScalar(token.text);
    return token;
}

// Takes the first scalar without testing it, which guarantees progress when that scalar is itself
// a "<". In plain text "a<b" therefore gives two unchanged tokens, "a" and "<b".
TypographyFixer::Token TypographyFixer::run(char32_t first)
{
    Token token{Result::unchanged, {}};
    appendScalar(token.text, first);
    m_previousScalar = first;
    while (const std::optional<char32_t> c = nextScalar()) {
        if (*c == QuotationMark || *c == Apostrophe || *c == HyphenMinus || *c == LessThan) {
            // The stopping scalar belongs to the next token, so it goes back for fix() to dispatch
            // on.
            m_bufferedScalar = c;
            break;
        }
        appendScalar(token.text, *c);
        m_previousScalar = c;
    }
    return token;
}

// Entered at "<": copies the tag, and for an element in tagsToSkip its content
// and closing tag, without changing previousScalar.
TypographyFixer::Token TypographyFixer::tag()
{
    // Because the previous scalar is left alone, a quote after a tag is judged by the text before
    // the tag: in <b>"Hi"</b> at the start of a text, the first quote is still opening.
    Token token{Result::skipped, QStringLiteral("<")};
    QString tagName;
    bool inAttribute = false;
    bool nameFinished = false;
    while (const std::optional<char32_t> c = nextScalar()) {
        if (*c == Space) {
            token.text += u' ';
            // The name is complete at the first space, so for a skipped element the attributes are
            // copied by skipElement() along with the content.
            if (tagsToSkip.contains(tagName)) {
                skipElement(tagName, token.text);
                break;
            }
            nameFinished = true;
            continue;
        }
        if (*c == GreaterThan) {
            if (tagsToSkip.contains(tagName)) {
                token.text += u'>';
                skipElement(tagName, token.text);
                break;
            }
            // A ">" inside a double-quoted attribute value does not end the tag, as in <a
            // title="x>y">; it falls through and is copied like any other character.
            if (!inAttribute) {
                token.text += u'>';
                break;
            }
        } else if (*c == QuotationMark) {
            inAttribute = !inAttribute;
            token.text += u'"';
            continue;
        }
        appendScalar(token.text, *c);
        // The slash of a closing tag becomes part of the name, so "</b>" has the name "/b" and
        // matches no entry of tagsToSkip.
        if (!nameFinished)
            appendScalar(tagName, *c);
    }
    return token;
}

// Copies the content of a skipped element up to and including a closing tag
// whose name starts with tagName, or to the end of the text.
void TypographyFixer::skipElement(const QString &tagName, QString &out)
{
    // True when the scalar just copied was "<", so that a following "/" is recognised as the start
    // of a closing tag.
    bool afterLessThan = false;
    while (const std::optional<char32_t> c = nextScalar()) {
        appendScalar(out, *c);
        if (afterLessThan && *c == Solidus) {
            QString closing;
            while (const std::optional<char32_t> d = nextScalar()) {
                appendScalar(closing, *d);
                if (*d == GreaterThan)
                    break;
            }
            // Copied whether or not the name matches: in <pre>a</b>c</pre> the "</b>" is kept and
            // the search goes on to "</pre>".
            out += closing;
            if (closing.startsWith(tagName))
                return;
            afterLessThan = false;
            continue;
        }
        afterLessThan = *c == LessThan;
    }
}

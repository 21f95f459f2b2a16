#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "CorvaneCore/snapshot/HighlightStyling.h"
#include "CorvaneCore/snapshot/HtmlEntities.h"
#include "CorvaneCore/snapshot/HtmlEntityTable.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QSet>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using TextAttribute = ThemeAttributes::TextAttribute;
using Attribute = ThemeAttributes::Attribute;

QColor qColor(const char* hex)
{
    const auto rgba = Color::hex(hex).rgba;
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green),
                            static_cast<float>(rgba.blue), static_cast<float>(rgba.alpha));
}

QColor colorAt(const HighlightedText& text, qsizetype position)
{
    return text.formatAt(position).foreground().color();
}

bool boldAt(const HighlightedText& text, qsizetype position)
{
    return text.formatAt(position).font().bold();
}

// A theme with distinct colours: keywords red and bold, titles green, strings orange and
// italic, default blue and bold; no entry for numbers, params or types.
ThemeAttributes testTheme()
{
    ThemeAttributes theme;
    theme.fontName = "Monaco";
    theme.fontSize = 15;
    theme.defaultAttributes = Attribute(Color::hex("#0000FF"), std::vector{TextAttribute::bold()});
    theme.keyword = Attribute(Color::hex("#FF0000"), std::vector{TextAttribute::bold()});
    theme.title = Attribute(Color::hex("#00FF00"));
    theme.string = Attribute(Color::hex("#FF8800"), std::vector{TextAttribute::italic()});
    theme.comment = Attribute(std::nullopt, std::vector{TextAttribute::italic()});
    return theme;
}

// Catches log entries at every level for the life of the fixture.
class LogCapture {
public:
    LogCapture() : previousLevel_(wren::AppLogger::level())
    {
        wren::AppLogger::setLevel(wren::LogLevel::all);
        wren::AppLogger::installLogger(logger_);
    }
    ~LogCapture()
    {
        wren::AppLogger::installLogger(nullptr);
        wren::AppLogger::setLevel(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(wren::MemoryLogger::EntryType type, const std::string& prefix) const
    {
        return std::ranges::any_of(logger_->entries(), [&](const auto& entry) {
            return entry.type == type && entry.text.starts_with(prefix);
        });
    }

private:
    std::shared_ptr<wren::MemoryLogger> logger_ = std::make_shared<wren::MemoryLogger>();
    wren::LogLevel previousLevel_;
};

void expectPlainForm(const HighlightedText& text, const QString& code)
{
    EXPECT_EQ(text.string, code);
    ASSERT_EQ(text.formats.size(), 1);
    EXPECT_EQ(text.formats[0].start, 0);
    EXPECT_EQ(text.formats[0].length, code.size());
    EXPECT_EQ(text.formats[0].format.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(text.formats[0].format.font().family(),
              userInterfaceFontFamily());
    EXPECT_DOUBLE_EQ(fontPixelSize(text.formats[0].format.font()), 13.0);
}

TEST(SyntaxHighlightLanguages, TableOrderAndNamesMatchTheBundledBuild)
{
    const auto table = syntaxLanguageTable();
    const auto languages = SyntaxHighlight::shared().languages();
    ASSERT_EQ(languages.size(), 36u);
    EXPECT_TRUE(std::ranges::equal(languages, table));
    EXPECT_EQ(languages.front(), (SyntaxLanguage{"javascript", "Javascript"}));
    EXPECT_EQ(languages[24], (SyntaxLanguage{"cpp", "C++"}));
    EXPECT_EQ(languages.back(), (SyntaxLanguage{"wasm", "WebAssembly"}));

    // The build lists the same languages, under the same names, in an order of its own.
    const auto built = SyntaxHighlight::shared().scriptLanguages();
    ASSERT_EQ(built.size(), table.size());
    for (const auto& language : table)
        EXPECT_NE(std::ranges::find(built, language), built.end()) << language.identifier.toStdString();
}

TEST(SyntaxHighlightLanguages, NameLookupsFallBackToTheDefaultLanguage)
{
    auto& highlighter = SyntaxHighlight::shared();
    EXPECT_EQ(highlighter.identifier("C++"), "cpp");
    EXPECT_EQ(highlighter.identifier("HTML, XML"), "xml");
    EXPECT_EQ(highlighter.identifier("Klingon"), "plaintext");
    EXPECT_EQ(highlighter.displayName("objectivec"), "Objective-C");
    EXPECT_EQ(highlighter.displayName("klingon"), "Plain text");
}

TEST(SyntaxHighlightStyling, KeywordsTitlesAndDefaultsTakeTheirThemeEntries)
{
    const QString code = "let x = 1\nfunc f() {}";
    const auto text = SyntaxHighlight::shared().highlight(code, "swift", testTheme());
    ASSERT_EQ(text.string, code);

    // Keyword "let": its own entry, in the theme's font.
    EXPECT_EQ(colorAt(text, 0), qColor("#FF0000"));
    EXPECT_TRUE(boldAt(text, 0));
    EXPECT_EQ(text.formatAt(0).font().family(), "Monaco");
    EXPECT_DOUBLE_EQ(fontPixelSize(text.formatAt(0).font()), 15.0);
    // "x" lies outside every span: the default colour, but the plain font even though the
    // default attributes are bold.
    EXPECT_EQ(colorAt(text, code.indexOf('x')), qColor("#0000FF"));
    EXPECT_FALSE(boldAt(text, code.indexOf('x')));
    // "=" is an operator span, a class no theme entry names: base colour, plain font.
    EXPECT_EQ(colorAt(text, code.indexOf('=')), qColor("#0000FF"));
    EXPECT_FALSE(boldAt(text, code.indexOf('=')));
    // "1" is a number, which the theme leaves out: the default attributes, bold included.
    EXPECT_EQ(colorAt(text, code.indexOf('1')), qColor("#0000FF"));
    EXPECT_TRUE(boldAt(text, code.indexOf('1')));
    // "f" is "hljs-title function_": the title entry; the second name matches nothing.
    EXPECT_EQ(colorAt(text, code.indexOf(" f(") + 1), qColor("#00FF00"));
    EXPECT_EQ(colorAt(text, code.indexOf("func")), qColor("#FF0000"));

    // The formats cover the text without gaps.
    qsizetype covered = 0;
    for (const auto& range : text.formats) {
        EXPECT_EQ(range.start, covered);
        covered += range.length;
    }
    EXPECT_EQ(covered, code.size());
}

TEST(SyntaxHighlightStyling, CppKeywordsInsideNestedSpans)
{
    // The signature is one function span holding type, title and params spans.
    const QString code = "int main() { return 0; }";
    const auto text = SyntaxHighlight::shared().highlight(code, "cpp", testTheme());
    ASSERT_EQ(text.string, code);
    EXPECT_EQ(colorAt(text, code.indexOf("return")), qColor("#FF0000"));
    EXPECT_EQ(colorAt(text, code.indexOf("main")), qColor("#00FF00"));
    EXPECT_FALSE(boldAt(text, code.indexOf("main")));
}

TEST(SyntaxHighlightStyling, RangesCountUtf16CodeUnits)
{
    const QString code = QString::fromUtf8("let s = \"😀中文\" // 😀 注释\r\nlet y = \"é\"");
    const auto text = SyntaxHighlight::shared().highlight(code, "swift", testTheme());
    ASSERT_EQ(text.string, code);
    ASSERT_EQ(text.string.size(), code.size());

    const auto stringStart = code.indexOf('"');
    const auto stringEnd = code.indexOf('"', stringStart + 1);
    EXPECT_EQ(colorAt(text, stringStart), qColor("#FF8800"));
    EXPECT_EQ(colorAt(text, stringEnd), qColor("#FF8800"));
    EXPECT_EQ(colorAt(text, stringEnd + 1), qColor("#0000FF"));
    // The comment has no colour of its own: it keeps the base colour and is italic.
    const auto commentEnd = code.indexOf('\r');
    EXPECT_TRUE(text.formatAt(commentEnd - 1).font().italic());
    EXPECT_EQ(colorAt(text, commentEnd - 1), qColor("#0000FF"));
    // The keyword after the emoji and the line end still lands on "let".
    const auto secondLet = code.lastIndexOf("let");
    EXPECT_EQ(colorAt(text, secondLet), qColor("#FF0000"));
    EXPECT_EQ(colorAt(text, secondLet + 3), qColor("#0000FF"));
}

TEST(SyntaxHighlightStyling, MarkupCharactersComeBackUnchanged)
{
    const QString code = "if a < b && c > \"d\" || 'e' { print(\"&amp; &lt;\") }";
    EXPECT_EQ(SyntaxHighlight::shared().highlight(code, "swift", testTheme()).string, code);
    EXPECT_EQ(SyntaxHighlight::shared().highlight(code, "", testTheme()).string, code);
}

TEST(SyntaxHighlightStyling, EmptyLanguageDetectsTheLanguage)
{
    const QString code = "#include <stdio.h>\n\nint main(void) {\n    return printf(\"hi\\n\");\n}\n";
    const auto text = SyntaxHighlight::shared().highlight(code, "", testTheme());
    ASSERT_EQ(text.string, code);
    EXPECT_EQ(colorAt(text, code.indexOf("return")), qColor("#FF0000"));
    EXPECT_EQ(colorAt(text, code.indexOf("\"hi")), qColor("#FF8800"));
}

// A theme that gives each class its own colour, so that a text's colours tell its classes apart.
ThemeAttributes distinctColourTheme()
{
    ThemeAttributes theme = testTheme();
    theme.comment = Attribute(Color::hex("#808080"));
    theme.number = Attribute(Color::hex("#00FFFF"));
    theme.builtIn = Attribute(Color::hex("#FF00FF"));
    theme.literal = Attribute(Color::hex("#800000"));
    theme.type = Attribute(Color::hex("#008000"));
    theme.params = Attribute(Color::hex("#000080"));
    theme.meta = Attribute(Color::hex("#808000"));
    theme.attribute = Attribute(Color::hex("#800080"));
    theme.variable = Attribute(Color::hex("#008080"));
    return theme;
}

// highlight.js gives up on the whole text at the first construct it finds illegal for the chosen
// language, though the code is valid: each of these was drawn plain, in the base colour alone.
TEST(SyntaxHighlightStyling, ValidCodeWithConstructsHighlightJsCallsIllegalIsColoured)
{
    const struct {
        const char* what;
        QString language;
        QString code;
        QString keyword; // a keyword of the code, after the construct
    } snippets[] = {
        {"Python with annotations", "python",
         "from dataclasses import dataclass\n\n\n@dataclass(frozen=True)\nclass Point:\n    x: float\n"
         "    y: float = 0.0\n\n    def scaled(self, factor: float = 2.0) -> \"Point\":\n"
         "        \"\"\"A copy, further from the origin.\"\"\"\n"
         "        return Point(self.x * factor, self.y * factor)  # never None\n",
         "return"},
        {"modern JavaScript", "javascript",
         "export class Compteur {\n  #état = 0;\n  static #instances = 0;\n\n  incrémente(pas = 1) {\n"
         "    this.#état += pas ?? 1;\n    return this.#état;\n  }\n}\n\n"
         "export const charge = async (url) => {\n  const { data = [] } = await fetch(url).then((r) => r.json());\n"
         "  return data?.map((item) => `${item.name}: ${item.value ** 2}`) ?? [];\n};\n",
         "const"},
        {"C++20", "cpp",
         "#include <concepts>\n#include <span>\n\ntemplate <std::integral T>\n"
         "[[nodiscard]] constexpr auto sum(std::span<const T> values) noexcept -> T {\n    T total{};\n"
         "    for (auto v : values) total += v;\n    return total;\n}\n\n"
         "struct Version {\n    int major = 0;\n    auto operator<=>(const Version&) const = default;\n};\n",
         "struct"},
    };
    const auto theme = distinctColourTheme();
    for (const auto& snippet : snippets) {
        SCOPED_TRACE(snippet.what);
        const auto text = SyntaxHighlight::shared().highlight(snippet.code, snippet.language, theme);
        ASSERT_EQ(text.string, snippet.code);
        QSet<QRgb> colours;
        for (const auto& range : text.formats) colours.insert(range.format.foreground().color().rgba());
        EXPECT_GE(colours.size(), 4);
        EXPECT_EQ(colorAt(text, snippet.code.lastIndexOf(snippet.keyword)), qColor("#FF0000"));
    }
}

TEST(SyntaxHighlightStyling, UnknownLanguageGivesThePlainForm)
{
    const LogCapture log;
    const QString code = "let x = 1";
    expectPlainForm(SyntaxHighlight::shared().highlight(code, "klingon", testTheme()), code);
    EXPECT_TRUE(log.contains(wren::MemoryLogger::EntryType::debug, "jsContext exception: "));
}

TEST(SyntaxHighlightStyling, EmptyCodeGivesAnEmptyText)
{
    const auto text = SyntaxHighlight::shared().highlight("", "swift", testTheme());
    EXPECT_TRUE(text.string.isEmpty());
    EXPECT_TRUE(text.formats.isEmpty());
}

TEST(SyntaxHighlightStyling, ConcurrentCallsGiveTheSameResults)
{
    const struct {
        QString code;
        QString language;
    } jobs[] = {
        {"func f(a: Int) -> String { return \"😀\" }", "swift"},
        {"int main() { return 0; } // ü", "cpp"},
        {"SELECT a FROM b WHERE c = 'd';", "sql"},
        {"def f():\n    return None\n", ""},
    };
    const auto theme = testTheme();
    std::vector<HighlightedText> expected;
    for (const auto& job : jobs) expected.push_back(SyntaxHighlight::shared().highlight(job.code, job.language, theme));

    // The results are compared here, after the threads: comparing text formats is not safe
    // from several threads at once, as each comparison may store a hash in the shared format.
    constexpr int rounds = 10;
    const auto jobOf = [&](int thread, int round) { return static_cast<std::size_t>(thread + round) % std::size(jobs); };
    std::vector<std::future<std::vector<HighlightedText>>> results;
    for (int thread = 0; thread < 8; ++thread)
        results.push_back(std::async(std::launch::async, [&, thread] {
            std::vector<HighlightedText> texts;
            for (int round = 0; round < rounds; ++round) {
                const auto& job = jobs[jobOf(thread, round)];
                texts.push_back(SyntaxHighlight::shared().highlight(job.code, job.language, theme));
            }
            return texts;
        }));
    for (int thread = 0; thread < 8; ++thread) {
        const auto texts = results[static_cast<std::size_t>(thread)].get();
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(::testing::Message() << "thread " << thread << ", round " << round);
            const auto& text = texts[static_cast<std::size_t>(round)];
            const auto& wanted = expected[jobOf(thread, round)];
            EXPECT_EQ(text.string, wanted.string);
            EXPECT_TRUE(text.formats == wanted.formats);
        }
    }
}

TEST(HighlightedHtmlStyling, NestedSpansKeepTheOuterColourAndSetTheirOwnFont)
{
    const auto html = QStringLiteral("<span class=\"hljs-keyword\">a<span class=\"other\">b</span>"
                                     "<span class=\"hljs-keyword hljs-string\">c</span></span>d");
    const auto text = styleHighlightedHtml(html, "abcd", testTheme());
    ASSERT_EQ(text.string, "abcd");
    EXPECT_EQ(colorAt(text, 0), qColor("#FF0000"));
    EXPECT_TRUE(boldAt(text, 0));
    // No known class: the outer colour stays, the font becomes plain.
    EXPECT_EQ(colorAt(text, 1), qColor("#FF0000"));
    EXPECT_FALSE(boldAt(text, 1));
    // The last class with a colour wins; the font styles of all the classes add up.
    EXPECT_EQ(colorAt(text, 2), qColor("#FF8800"));
    EXPECT_TRUE(boldAt(text, 2));
    EXPECT_TRUE(text.formatAt(2).font().italic());
    EXPECT_EQ(colorAt(text, 3), qColor("#0000FF"));
}

TEST(HighlightedHtmlStyling, ThemeWithoutDefaultColourDrawsBlack)
{
    ThemeAttributes theme;
    theme.defaultAttributes = Attribute();
    const auto text = styleHighlightedHtml("x &lt; y", "x < y", theme);
    ASSERT_EQ(text.string, "x < y");
    EXPECT_EQ(colorAt(text, 0), QColor(Qt::black));
    EXPECT_EQ(text.formatAt(0).font().family(), userInterfaceFontFamily());
    EXPECT_DOUBLE_EQ(fontPixelSize(text.formatAt(0).font()), 13.0);
}

TEST(HighlightedHtmlStyling, UnreadableAnswerFallsBackToTheWholeCode)
{
    // A closing tag too many used to cut the code short at that point.
    const LogCapture log;
    const QString code = "let a = b; let c = d";
    const auto html = QStringLiteral("<span class=\"hljs-keyword\">let</span> a = b;</span></span> "
                                     "<span class=\"hljs-keyword\">let</span> c = d");
    expectPlainForm(styleHighlightedHtml(html, code, testTheme()), code);
    EXPECT_TRUE(log.contains(wren::MemoryLogger::EntryType::error, "found end span but no start"));
}

TEST(HtmlEntities, ReferencesAreDecodedOnceAndOnlyWhenValid)
{
    const struct {
        const char* text;
        QString decoded;
    } cases[] = {
        {"a &amp; b &lt;c&gt; &quot;d&quot;", "a & b <c> \"d\""},
        {"&#x27;x&#39;&apos;", "'x''"},
        {"&nbsp;&copy;&hearts;&euro;&Omega;", QString::fromUtf8("\u00A0©♥€Ω")},
        {"&#65;&#x1F600;&#x1f600;", QString::fromUtf8("A😀😀")},
        {"&amp;amp;", "&amp;"},
        // Unknown names, the wrong case, surrogates and numbers beyond Unicode stay as they are.
        {"&NBSP; &#X41; &#xD800; &#1114112; &bogus; &#99999999999999999999;",
         "&NBSP; &#X41; &#xD800; &#1114112; &bogus; &#99999999999999999999;"},
        {"no references & here", "no references & here"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodingHtmlEntities(QString::fromUtf8(c.text)), c.decoded) << c.text;
}

TEST(HtmlEntities, NamedTableHoldsEachReferenceOnce)
{
    QSet<QString> references;
    for (const auto& entity : htmlNamedEntities) {
        const auto reference = QString::fromLatin1(entity.reference.data(), static_cast<qsizetype>(entity.reference.size()));
        EXPECT_TRUE(reference.startsWith('&') && reference.endsWith(';')) << reference.toStdString();
        references.insert(reference);
        EXPECT_EQ(decodingHtmlEntities(reference), QString::fromUcs4(&entity.codePoint, 1)) << reference.toStdString();
    }
    EXPECT_EQ(references.size(), static_cast<qsizetype>(htmlNamedEntities.size()));
}

} // namespace
} // namespace corvane

#include "CorvaneCore/snapshot/SyntaxHighlight.h"

#include "CorvaneCore/imaging/CoreResourceBundle.h"
#include "CorvaneCore/imaging/FatalError.h"
#include "CorvaneCore/snapshot/FontSubstitutions.h"
#include "CorvaneCore/snapshot/HighlightStyling.h"
#include "CorvaneCore/snapshot/JavaScriptContext.h"

#include <QFile>

#include <algorithm>

namespace corvane {
namespace {

// highlight.js reports deprecations through console.log and unknown languages through
// console.error; a bare context has no console to take them.
constexpr auto consoleScript = u"var console = { log: function () {}, error: function () {} };";

// Lists the display name of each language of highlight.js, in its order.
constexpr auto helperScript =
    u"var hljsHlp = {\n"
    u"  availableLanguages: function () {\n"
    u"    return hljs.listLanguages().map(function (l) { return hljs.getLanguage(l).name || l; });\n"
    u"  }\n"
    u"};\n"
    u"//module.exports=hljsHlp\n";

QString highlightScriptPath()
{
    return QString::fromStdString((coreResourceBundle() / "highlight.min.js").string());
}

QString readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fatalError("unable to read the highlight.js script " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

void SyntaxHighlight::prepareForOneText() { JavaScriptContext::leaveOutOptimizingCompilers(); }

SyntaxHighlight& SyntaxHighlight::shared()
{
    static SyntaxHighlight* const instance = [] {
        installFontSubstitutions();
        return new SyntaxHighlight(highlightScriptPath());
    }();
    return *instance;
}

SyntaxHighlight::SyntaxHighlight(const QString& scriptPath) : context_(std::make_unique<JavaScriptContext>())
{
    const auto script = readScript(scriptPath);
    context_->evaluate(QString::fromUtf16(consoleScript));
    context_->evaluate(script);
    context_->evaluate(QString::fromUtf16(helperScript));
    highlightr_ = context_->globalObject(QStringLiteral("hljs")).value_or(nullptr);
    highlightrHelper_ = context_->globalObject(QStringLiteral("hljsHlp")).value_or(nullptr);
}

SyntaxHighlight::~SyntaxHighlight() = default;

std::vector<SyntaxHighlight::Language> SyntaxHighlight::scriptLanguages()
{
    std::lock_guard lock(mutex_);
    if (!highlightr_ || !highlightrHelper_) return {};
    const auto identifiers = context_->stringArray(context_->call(highlightr_, QStringLiteral("listLanguages")));
    const auto names = context_->stringArray(context_->call(highlightrHelper_, QStringLiteral("availableLanguages")));
    if (!identifiers || !names || identifiers->size() != names->size()) return {};
    std::vector<Language> languages;
    for (qsizetype index = 0; index < identifiers->size(); ++index)
        languages.push_back({identifiers->at(index), names->at(index)});
    return languages;
}

std::vector<SyntaxHighlight::Language> SyntaxHighlight::languages()
{
    // The program's own table sets the order and the names; the script only has to answer, and
    // its answer never changes.
    std::call_once(languagesAsked_, [this] { answersLanguages_ = !scriptLanguages().empty(); });
    if (!answersLanguages_) return {};
    const auto table = syntaxLanguageTable();
    return {table.begin(), table.end()};
}

QString SyntaxHighlight::identifier(const QString& displayName)
{
    const auto all = languages();
    const auto found = std::ranges::find(all, displayName, &Language::displayName);
    return found != all.end() ? found->identifier : defaultLanguage().identifier;
}

QString SyntaxHighlight::displayName(const QString& identifier)
{
    const auto all = languages();
    const auto found = std::ranges::find(all, identifier, &Language::identifier);
    return found != all.end() ? found->displayName : defaultLanguage().displayName;
}

bool SyntaxHighlight::knowsLanguage(const QString& name)
{
    std::lock_guard lock(mutex_);
    if (!highlightr_ || name.isEmpty()) return false;
    return !context_->isUndefined(context_->call(highlightr_, QStringLiteral("getLanguage"), {context_->string(name)}));
}

SyntaxHighlight::Language SyntaxHighlight::defaultLanguage() const
{
    std::lock_guard lock(defaultLanguageMutex_);
    return defaultLanguage_;
}

void SyntaxHighlight::setDefaultLanguage(Language language)
{
    std::lock_guard lock(defaultLanguageMutex_);
    defaultLanguage_ = std::move(language);
}

std::optional<QString> SyntaxHighlight::highlightedHtml(const QString& code, const QString& language)
{
    std::lock_guard lock(mutex_);
    if (!highlightr_) return std::nullopt;
    auto answer = language.isEmpty()
                      ? context_->call(highlightr_, QStringLiteral("highlightAuto"), {context_->string(code)})
                      : highlightIn(language, code, ignoreIllegals_);
    // highlight.js gives up on the first construct it finds illegal for the language (Python 3's
    // "->", for one) and answers the whole code plain. Valid code deserves its colours: colour it
    // again past such constructs, as highlight.js's own page highlighting does.
    if (!language.isEmpty() && !ignoreIllegals_ && context_->isTrue(context_->property(answer, QStringLiteral("illegal"))))
        answer = highlightIn(language, code, true);
    if (context_->isUndefined(answer)) return std::nullopt;
    return context_->stringForm(context_->property(answer, QStringLiteral("value")));
}

JSValueRef SyntaxHighlight::highlightIn(const QString& language, const QString& code, bool ignoreIllegals)
{
    return context_->call(highlightr_, QStringLiteral("highlight"),
                          {context_->string(language), context_->string(code), context_->boolean(ignoreIllegals)});
}

HighlightedText SyntaxHighlight::highlight(const QString& code, const QString& language, const ThemeAttributes& theme)
{
    // Only the script runs under the lock; reading and styling its answer need no shared state.
    const auto html = highlightedHtml(code, language);
    return html ? styleHighlightedHtml(*html, code, theme) : plainHighlightedText(code);
}

} // namespace corvane

// Reading the highlighter's HTML answer for code of 400, 4,000 and 20,000 lines: nested spans,
// character references and plain runs, as highlight.js writes them for C-like code. The time per
// line should stay flat as the answer grows.
#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString highlightedAnswer(int lines)
{
    QString html;
    for (int line = 0; line < lines; ++line) {
        html += QStringLiteral("<span class=\"hljs-function\"><span class=\"hljs-keyword\">if</span> (a &lt; ");
        html += QStringLiteral("<span class=\"hljs-number\">%1</span>) </span>").arg(line);
        html += QStringLiteral("<span class=\"hljs-string\">&quot;x &amp;&amp; y&quot;</span>; ");
        html += QStringLiteral("<span class=\"hljs-comment\">// &#x27;done&#39;</span>\n");
    }
    return html;
}

// Reads the answer once an iteration; the row counts its lines.
void measureReading(benchmark::State& state, const QString& html)
{
    for (auto _ : state) {
        QString text;
        auto root = corvane::parseHighlightedHtml(html, text);
        benchmark::DoNotOptimize(root);
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void readHighlightedAnswer(benchmark::State& state)
{
    const QString html = highlightedAnswer(static_cast<int>(state.range(0)));
    measureReading(state, html);
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
}

BENCHMARK(readHighlightedAnswer)->Arg(400)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One long run full of references (a plain-text answer of an HTML file): its decoding must not
// grow with the square of the references.
void decodeReferenceRun(benchmark::State& state)
{
    QString html;
    for (int line = 0; line < state.range(0); ++line) html += QStringLiteral("&lt;p class=&quot;x&quot;&gt;&amp;&lt;/p&gt;\n");
    measureReading(state, html);
}

BENCHMARK(decodeReferenceRun)->Arg(400)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

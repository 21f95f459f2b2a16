/*
 * Holds the fixed list of languages, pairing highlight.js identifiers with display names, and
 * hands it out as a read-only view. SyntaxHighlight copies the rows into its language list once
 * the script has answered, and searches that copy in both directions. The first match wins there,
 * so a repeated identifier or display name would hide the later row.
 */
#include "CorvaneCore/snapshot/SyntaxLanguage.h"

#include <array>

namespace corvane {

std::span<const SyntaxLanguage> syntaxLanguageTable()
{
    // The table is built on the first call, which the language makes safe across threads. The
    // count is part of the type: a row beyond 36 does not compile, but removing one without
    // lowering the count leaves a last entry with two empty strings.
    static const std::array<SyntaxLanguage, 36> table{{
        {QStringLiteral("javascript"), QStringLiteral("Javascript")},
        {QStringLiteral("c"), QStringLiteral("C")},
        {QStringLiteral("bash"), QStringLiteral("Bash")},
        {QStringLiteral("shell"), QStringLiteral("Shell Session")},
        {QStringLiteral("xml"), QStringLiteral("HTML, XML")},
        {QStringLiteral("php"), QStringLiteral("php")},
        {QStringLiteral("python"), QStringLiteral("Python")},
        {QStringLiteral("python-repl"), QStringLiteral("python-repl")},
        {QStringLiteral("ini"), QStringLiteral("TOML, also INI")},
        {QStringLiteral("less"), QStringLiteral("Less")},
        {QStringLiteral("ruby"), QStringLiteral("Ruby")},
        {QStringLiteral("yaml"), QStringLiteral("YAML")},
        {QStringLiteral("markdown"), QStringLiteral("Markdown")},
        {QStringLiteral("rust"), QStringLiteral("Rust")},
        {QStringLiteral("php-template"), QStringLiteral("PHP template")},
        {QStringLiteral("vbnet"), QStringLiteral("Visual Basic .NET")},
        {QStringLiteral("perl"), QStringLiteral("Perl")},
        {QStringLiteral("json"), QStringLiteral("JSON")},
        {QStringLiteral("css"), QStringLiteral("CSS")},
        {QStringLiteral("scss"), QStringLiteral("SCSS")},
        {QStringLiteral("typescript"), QStringLiteral("TypeScript")},
        {QStringLiteral("csharp"), QStringLiteral("C#")},
        {QStringLiteral("diff"), QStringLiteral("Diff")},
        {QStringLiteral("makefile"), QStringLiteral("Makefile")},
        {QStringLiteral("cpp"), QStringLiteral("C++")},
        {QStringLiteral("plaintext"), QStringLiteral("Plain text")},
        {QStringLiteral("java"), QStringLiteral("Java")},
        {QStringLiteral("swift"), QStringLiteral("Swift")},
        {QStringLiteral("kotlin"), QStringLiteral("Kotlin")},
        {QStringLiteral("objectivec"), QStringLiteral("Objective-C")},
        {QStringLiteral("go"), QStringLiteral("Go")},
        {QStringLiteral("r"), QStringLiteral("R")},
        {QStringLiteral("graphql"), QStringLiteral("GraphQL")},
        {QStringLiteral("lua"), QStringLiteral("Lua")},
        {QStringLiteral("sql"), QStringLiteral("SQL")},
        {QStringLiteral("wasm"), QStringLiteral("WebAssembly")},
    }};
    // The span points into the static table and copies nothing, so it stays valid after the
    // return.
    return table;
}

} // namespace corvane

/*
 * Pairs an enumeration of class names with the exact texts of those names. The two lists are tied
 * together by position alone: the text at index n belongs to the enumerator with value n. A new
 * case therefore needs its text at the same place in the array.
 */
#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <string_view>

namespace corvane {

// The highlighter's class names. `hljs` stands for a theme's default attributes; the 28 cases
// after it name a theme's per-class entries, in the same order.
enum class HLJSClassName {
    // No enumerator sets a value, so this one is 0 and the others count up from it; hljsBuiltIn is
    // 12, and index 12 below holds "hljs-built_in", with its underscore. Moving a case shifts
    // those after it.
    hljs,
    hljsComment,
    hljsQuote,
    hljsVariable,
    hljsTemplateVariable,
    hljsTag,
    hljsName,
    hljsSelectorId,
    hljsSelectorClass,
    hljsRegexp,
    hljsDeletion,
    hljsNumber,
    hljsBuiltIn,
    hljsLiteral,
    hljsType,
    hljsParams,
    hljsMeta,
    hljsLink,
    hljsAttribute,
    hljsString,
    hljsSymbol,
    hljsBullet,
    hljsAddition,
    hljsTitle,
    hljsSection,
    hljsKeyword,
    hljsSelectorTag,
    hljsEmphasis,
    hljsStrong,
};

template <>
struct EnumTexts<HLJSClassName> {
    // The array takes its size from its entries, so a forgotten text still compiles here and
    // shifts the later ones.
    static constexpr std::array texts{
        std::string_view("hljs"),
        std::string_view("hljs-comment"),
        std::string_view("hljs-quote"),
        std::string_view("hljs-variable"),
        std::string_view("hljs-template-variable"),
        std::string_view("hljs-tag"),
        std::string_view("hljs-name"),
        std::string_view("hljs-selector-id"),
        std::string_view("hljs-selector-class"),
        std::string_view("hljs-regexp"),
        std::string_view("hljs-deletion"),
        std::string_view("hljs-number"),
        std::string_view("hljs-built_in"),
        std::string_view("hljs-literal"),
        std::string_view("hljs-type"),
        std::string_view("hljs-params"),
        std::string_view("hljs-meta"),
        std::string_view("hljs-link"),
        std::string_view("hljs-attribute"),
        std::string_view("hljs-string"),
        std::string_view("hljs-symbol"),
        std::string_view("hljs-bullet"),
        std::string_view("hljs-addition"),
        std::string_view("hljs-title"),
        std::string_view("hljs-section"),
        std::string_view("hljs-keyword"),
        std::string_view("hljs-selector-tag"),
        std::string_view("hljs-emphasis"),
        std::string_view("hljs-strong"),
    };
};

} // namespace corvane

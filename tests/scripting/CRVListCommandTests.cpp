#include "Corvane/scripting/CRVListCommand.h"

#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class TwoLanguages final : public SyntaxHighlighting {
public:
    // "HTML, XML" before "C++" is not alphabetical, and each name differs from its identifier, so
    // sorting the names or listing the identifiers would show.
    std::vector<SyntaxLanguage> languages() override { return {{"xml", "HTML, XML"}, {"cpp", "C++"}}; }
    QString identifier(const QString&) override { return {}; }
    QString displayName(const QString&) override { return {}; }
};

QStringList texts(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names) list.append(QString::fromStdString(name));
    return list;
}

TEST(CRVListCommandTest, EachListGivesItsTableInOrderAndOtherNamesGiveNothing)
{
    TwoLanguages highlighting;
    const auto themes = CRVListCommand::perform("themes list", highlighting);
    ASSERT_TRUE(themes);
    EXPECT_EQ(*themes, texts(BuiltInThemes::names()));
    // Two empty lists would also be equal, so this makes sure the comparison above had something
    // to compare.
    EXPECT_GT(themes->size(), 1);
    const auto gradients = CRVListCommand::perform("gradients list", highlighting);
    ASSERT_TRUE(gradients);
    EXPECT_EQ(*gradients, texts(BuiltInGradientAttributes::names()));
    EXPECT_EQ(gradients->size(), 13);
    // The names people read, in the highlighter's order: not its identifiers, not sorted.
    EXPECT_EQ(CRVListCommand::perform("languages list", highlighting), (QStringList{"HTML, XML", "C++"}));

    // Names are matched exactly: a capital letter, a missing word or one space at the end is
    // enough for no list.
    for (const char* other : {"Themes list", "themes", "themes list ", "presets list", ""})
        EXPECT_EQ(CRVListCommand::perform(QString::fromLatin1(other), highlighting), std::nullopt) << other;
}

} // namespace
} // namespace corvane

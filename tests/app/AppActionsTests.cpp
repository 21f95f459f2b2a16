#include "Corvane/app/AppActionError.h"
#include "Corvane/app/AppActions.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PresentedErrors.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {
namespace {

// Stands in for the user's mail program and file viewer, which take every URL.
class OpenedUrls {
public:
    OpenedUrls()
        : previous_(AppActions::setUrlOpener([this](const QUrl& url) {
              urls.push_back(url);
              return true;
          }))
    {
    }
    ~OpenedUrls() { AppActions::setUrlOpener(previous_); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    std::vector<QUrl> urls;

private:
    AppActions::UrlOpener previous_;
};

// Stands in for what Qt would start for a mail link.
class OpenedUrlsByQt : public QObject {
    Q_OBJECT

public:
    OpenedUrlsByQt() { QDesktopServices::setUrlHandler("mailto", this, "open"); }
    ~OpenedUrlsByQt() override { QDesktopServices::unsetUrlHandler("mailto"); }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST(AppActionsTest, SendMailOpensAMailtoAddressWithTheSubjectWhenThereIsOne)
{
    struct Case {
        QString to;
        std::optional<QString> subject;
        QString url;
    };
    const Case cases[] = {
        {"support@example.com", std::nullopt, "mailto:support@example.com"},
        {"support@example.com", "", "mailto:support@example.com"},
        {"support@example.com", "[Corvane] Feedbacks", "mailto:support@example.com?subject=%5BCorvane%5D%20Feedbacks"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url.toStdString());
        OpenedUrls opened;
        AppActions::sendMail(testCase.to, testCase.subject);
        ASSERT_EQ(opened.urls.size(), 1u);
        EXPECT_EQ(opened.urls.front().toString(QUrl::FullyEncoded), testCase.url);
    }
}

TEST(AppActionsTest, SubjectKeepsItsDelimiters)
{
    OpenedUrls opened;
    AppActions::sendMail("support@example.com", "Q&A: 1+1=2 #3 50%");
    ASSERT_EQ(opened.urls.size(), 1u);
    const QUrlQuery query(opened.urls.front());
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Q&A: 1+1=2 #3 50%");
}

TEST(AppActionsTest, MalformedAddressIsLoggedAndNothingOpens)
{
    OpenedUrls opened;
    testing::CapturedLog log(wren::LogLevel::error);
    AppActions::sendMail("support%zz@example.com", "Feedbacks");
    EXPECT_TRUE(opened.urls.empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors().front().starts_with("malformed url: "));
}

TEST(AppActionsTest, AcknowledgmentsOpenFromBesideTheProgramOrAreLoggedMissing)
{
    {
        OpenedUrls opened;
        AppActions::showAcknowledgments();
        ASSERT_EQ(opened.urls.size(), 1u);
        EXPECT_EQ(opened.urls.front(),
                  QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Acknowledgments.rtf"));
    }
    {
        QTemporaryDir empty;
        OpenedUrls opened;
        testing::CapturedLog log(wren::LogLevel::error);
        AppActions::showAcknowledgments(QDir(empty.path()));
        EXPECT_TRUE(opened.urls.empty());
        EXPECT_EQ(log.errors(), std::vector<std::string>{"Acknowledgments.rtf not found"});
    }
}

// A desktop without a mail program or an RTF viewer opens nothing: the user is told why, once, and
// the error is logged. Where a program takes the URL nothing is shown.
TEST(AppActionsTest, NoProgramToOpenWithTellsTheUserWhy)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        AppActionError error;
    };
    const std::vector<Case> cases{
        {"feedback", [] { AppActions::sendMail("support@example.com", "Feedbacks"); }, AppActionError::noMailProgram},
        {"acknowledgments", [] { AppActions::showAcknowledgments(); }, AppActionError::noAcknowledgmentsViewer},
    };
    bool opens = false;
    std::vector<QUrl> handed;
    const AppActions::UrlOpener previous = AppActions::setUrlOpener([&](const QUrl& url) {
        handed.push_back(url);
        return opens;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PresentedErrors presented;
        testing::CapturedLog log(wren::LogLevel::error);
        handed.clear();
        opens = false;
        c.action();
        ASSERT_EQ(handed.size(), 1u);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented.front().description, errorDescription(c.error));
        EXPECT_EQ(presented.front().failureReason, errorFailureReason(c.error));
        EXPECT_EQ(log.errors().size(), 1u);

        opens = true;
        c.action();
        EXPECT_EQ(handed.size(), 2u);
        EXPECT_EQ(presented.size(), 1u) << "nothing more when a program took it";
    }
    AppActions::setUrlOpener(previous);
}

// One variable of the environment, set or removed for the life of the object.
class ScopedActionsEnvironment {
public:
    ScopedActionsEnvironment(const char* name, const std::optional<QByteArray>& value)
        : name_(name), saved_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedActionsEnvironment() { saved_ ? qputenv(name_, *saved_) : qunsetenv(name_); }
    ScopedActionsEnvironment(const ScopedActionsEnvironment&) = delete;
    ScopedActionsEnvironment& operator=(const ScopedActionsEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// Qt's opening counts as done once the desktop's opener has started, even when that then finds
// no program. The desktop's registry is asked first: here it knows of none, so Qt is not asked
// and the user is told.
TEST(AppActionsTest, TheDesktopsRegistryKnowingNoMailProgramIsTold)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) GTEST_SKIP() << "no xdg-mime";
    QTemporaryDir empty;
    const QByteArray nothing = empty.path().toUtf8();
    const ScopedActionsEnvironment data("XDG_DATA_HOME", nothing), dataDirs("XDG_DATA_DIRS", nothing),
        config("XDG_CONFIG_HOME", nothing), configDirs("XDG_CONFIG_DIRS", nothing),
        desktop("XDG_CURRENT_DESKTOP", std::nullopt), session("DESKTOP_SESSION", std::nullopt);
    // Qt's side, should it be asked: recorded, never a real program.
    OpenedUrlsByQt qt;
    testing::PresentedErrors presented;
    AppActions::sendMail("support@example.com", std::nullopt);
    EXPECT_TRUE(qt.urls.empty());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, errorDescription(AppActionError::noMailProgram));
}

} // namespace
} // namespace corvane

#include "AppActionsTests.moc"

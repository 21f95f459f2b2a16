#pragma once

// A stand-in for the movie timeline until it is built: it keeps the editing state it is given and
// counts the refreshes of its header.

#include <QFrame>

namespace corvane {

class AppState;

class MovieTracksViewController : public QFrame {
public:
    explicit MovieTracksViewController(QWidget* parent = nullptr) : QFrame(parent)
    {
        setObjectName(QStringLiteral("MovieTracksViewController"));
        setMinimumHeight(120);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state)
    {
        appState_ = state;
        ++headerRefreshes_;
    }
    int headerRefreshes() const { return headerRefreshes_; }

private:
    AppState* appState_ = nullptr;
    int headerRefreshes_ = 0;
};

} // namespace corvane

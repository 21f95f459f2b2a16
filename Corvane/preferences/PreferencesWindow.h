#pragma once

#include <QMainWindow>

#include <string_view>

class QVBoxLayout;

namespace corvane {

// The preferences window: titled and closable only, 420 by 300 at first and centred on the
// screen. Its frame is kept in the defaults store under "PreferencesWindow" and restored the next
// time. Escape and closing only hide it.
class PreferencesWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr std::string_view frameDefaultsKey = "PreferencesWindow";
    static constexpr int initialWidth = 420;
    static constexpr int initialHeight = 300;

    PreferencesWindow();

    // Where the panes' views go.
    QWidget* contentView() const;
    QVBoxLayout* contentLayout() const;

    void saveFrame() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool restoreFrame();
};

} // namespace corvane

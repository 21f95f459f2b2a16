#pragma once

#include "Corvane/settings/ImageSize.h"

#include <QList>
#include <QObject>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QStringListModel>

#include <vector>

namespace corvane {

// The choices that are the same for every document, as list models for the settings panels'
// pop-ups: the monospaced font names, the highlighter's languages, the built-in code themes and
// the output-size presets. One process-wide object, filled once; a font installed while the
// program runs is listed after a restart.
class AppData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringListModel* fontNamesArrayController READ fontNamesArrayController CONSTANT)
    Q_PROPERTY(QStringListModel* languagesArrayController READ languagesArrayController CONSTANT)
    Q_PROPERTY(QStringListModel* themesArrayController READ themesArrayController CONSTANT)
    Q_PROPERTY(QStandardItemModel* imageSizesArrayController READ imageSizesArrayController CONSTANT)

public:
    // The one instance, made on first use (on the main thread: its models belong to it).
    static AppData& shared();

    // Filled from fontNames(), the installed highlighter (SyntaxHighlighting::shared()), the
    // built-in themes and the built-in size presets.
    AppData();
    // The same with the font names given, for tests.
    explicit AppData(QStringList fontNames);

    QStringListModel* fontNamesArrayController() { return &fontNames_; }   // sorted in plain text order
    QStringListModel* languagesArrayController() { return &languages_; }   // display names, by lower-case forms
    QStringListModel* themesArrayController() { return &themes_; }         // sorted in plain text order
    // One item per built-in preset, titled with its name; a group's children are child items.
    QStandardItemModel* imageSizesArrayController() { return &imageSizes_; }
    // The top-level items of imageSizesArrayController(), in order.
    QList<QStandardItem*> imageSizesMenuItems() const;

    // One item per preset, titled with its name, its children (to any depth) as child items. The
    // items carry nothing else: no action, no preset value. The caller owns them.
    static QList<QStandardItem*> makeImageSizeMenuItems(const std::vector<ImageSize>& presets);

    // The monospaced font families of the machine, each once under the PostScript name of its
    // regular face, unsorted. Computed on the first call, then kept.
    static QStringList fontNames();
    // The same from a private fontconfig set read from that configuration file, not kept.
    static QStringList fontNames(const QString& fontConfigFile);

    // Plain text order: code points of the NFC forms, no case folding, no locale, so every
    // upper-case ASCII initial comes before every lower-case one.
    static QStringList sortedInPlainTextOrder(QStringList names);
    // By the lower-case forms in plain text order; equal forms keep their order.
    static QStringList sortedByLowerCase(QStringList names);

private:
    void setupArrayControllers(const QStringList& fontNames);

    QStringListModel fontNames_;
    QStringListModel languages_;
    QStringListModel themes_;
    QStandardItemModel imageSizes_;
};

} // namespace corvane

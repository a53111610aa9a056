// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

class QAction;
class QHelpContentWidget;
class QHelpEngine;
class QHelpIndexWidget;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;
struct QHelpLink;

namespace kinfile {

class HelpBrowser;

// The help window: a contents tree and a keyword index beside the page. The program keeps
// one among its windows and hands it every help request.
class HelpViewer final : public QMainWindow
{
    Q_OBJECT
public:
    HelpViewer();
    ~HelpViewer() override;

    // Shows the help file at the place the command names (HelpCommands).
    void run(const QString& helpFile, int command);

    // True when the help file last asked for could be opened.
    bool isHelpLoaded() const { return m_engine != nullptr; }
    QString helpFile() const { return m_file; }

    // The engine's panes while a help file is open, else none.
    QHelpContentWidget* contentsPane() const;
    QHelpIndexWidget* indexPane() const;

    QTabWidget* panes = nullptr;
    QLineEdit* keywordBox = nullptr;
    HelpBrowser* page = nullptr;
    QAction* actContents = nullptr;
    QAction* actIndex = nullptr;
    QAction* actBack = nullptr;
    QAction* actForward = nullptr;
    QAction* actUsingHelp = nullptr;

    void showContents();
    void showIndex(const QString& keyword);
    void showUsingHelp();

private:
    bool load(const QString& helpFile);
    void unload();
    void showProblem(const QString& text);
    void showUrl(const QUrl& url);
    void showTopics(const QList<QHelpLink>& topics, const QString& keyword);
    void contentsReady();
    void openContentsTopic();
    void selectInContents(const QUrl& url);
    QString internalPage(const QUrl& url) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTemporaryDir m_collectionDir;
    int m_collections = 0;
    QString m_file;
    QHelpEngine* m_engine = nullptr;
    QPointer<QHelpContentWidget> m_contentsPane;
    QPointer<QHelpIndexWidget> m_indexPane;
    QWidget* m_contentsTab = nullptr;
    QWidget* m_indexTab = nullptr;
    QLabel* m_contentsNote = nullptr;
    QLabel* m_indexNote = nullptr;
    QString m_collectionPath;
    QString m_problem;
    bool m_contentsCreated = false;
    bool m_contentsPending = false;
    QString m_topicsPage;
};

} // namespace kinfile

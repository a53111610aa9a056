// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpViewer.h"

#include "HelpBrowser.h"
#include "UsingHelpPage.h"
#include "ui/ProgramIcon.h"
#include "windowkit/HelpService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace kinfile {

namespace {

// Notes start hidden; showProblem fills them and load hides them again. Plain text keeps
// characters of a file name from being taken for markup.
QLabel* makeNote(QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setTextFormat(Qt::PlainText);
    note->setMargin(6);
    note->hide();
    return note;
}

QString problemPage(const QString& text)
{
    const QString advice =
        HelpViewer::tr("The help pages are kept in the file kinfile.hlp in the program's folder. "
                       "Restore that file from your copy of Kinfile, then open help again. "
                       "<a href=\"%1\">Using Help</a> can still be read.")
            .arg(usingHelpUrl().toString());
    return QStringLiteral("<html><head><title>%1</title></head><body>"
                          "<h1 style=\"color:#800000\">%1</h1><p>%2</p><p>%3</p></body></html>")
        .arg(HelpViewer::tr("Help cannot be shown"), text.toHtmlEscaped(), advice);
}

} // namespace

HelpViewer::HelpViewer()
    : QMainWindow(nullptr),
      m_collectionDir(QDir::tempPath() + QStringLiteral("/kinfile-help-XXXXXX"))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Kinfile Help"));
    setWindowIcon(programIcon());
    resize(860, 580);

    auto* tools = addToolBar(tr("Help"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actContents = tools->addAction(tr("&Contents"), this, [this] { showContents(); });
    actIndex = tools->addAction(tr("&Index"), this, [this] { showIndex(QString()); });
    tools->addSeparator();
    actBack = tools->addAction(tr("&Back"));
    actBack->setShortcut(QKeySequence::Back);
    actBack->setEnabled(false);
    actForward = tools->addAction(tr("&Forward"));
    actForward->setShortcut(QKeySequence::Forward);
    actForward->setEnabled(false);
    tools->addSeparator();
    actUsingHelp = tools->addAction(tr("&Using Help"), this, [this] { showUsingHelp(); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);

    panes = new QTabWidget(splitter);
    panes->setObjectName(QStringLiteral("panes"));

    m_contentsTab = new QWidget(panes);
    auto* contentsLayout = new QVBoxLayout(m_contentsTab);
    contentsLayout->setContentsMargins(2, 2, 2, 2);
    m_contentsNote = makeNote(m_contentsTab);
    contentsLayout->addWidget(m_contentsNote);
    panes->addTab(m_contentsTab, tr("Contents"));

    m_indexTab = new QWidget(panes);
    auto* indexLayout = new QVBoxLayout(m_indexTab);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    auto* keywordLabel = new QLabel(tr("&Type the first letters of a keyword:"), m_indexTab);
    keywordLabel->setWordWrap(true);
    keywordBox = new QLineEdit(m_indexTab);
    keywordBox->setObjectName(QStringLiteral("keywordBox"));
    keywordBox->setClearButtonEnabled(true);
    keywordLabel->setBuddy(keywordBox);
    keywordBox->installEventFilter(this);
    indexLayout->addWidget(keywordLabel);
    indexLayout->addWidget(keywordBox);
    m_indexNote = makeNote(m_indexTab);
    indexLayout->addWidget(m_indexNote);
    panes->addTab(m_indexTab, tr("Index"));

    page = new HelpBrowser(splitter);
    // A screen reader says what the text is before it reads it.
    page->setAccessibleName(tr("Help topic"));
    page->setInternalPages([this](const QUrl& url) { return internalPage(url); });

    splitter->addWidget(panes);
    splitter->addWidget(page);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 570});
    setCentralWidget(splitter);

    connect(actBack, &QAction::triggered, page, &QTextBrowser::backward);
    connect(actForward, &QAction::triggered, page, &QTextBrowser::forward);
    connect(page, &QTextBrowser::backwardAvailable, actBack, &QAction::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, actForward, &QAction::setEnabled);
    connect(page, &QTextBrowser::sourceChanged, this, &HelpViewer::selectInContents);
    connect(keywordBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_indexPane)
            m_indexPane->filterIndices(text);
    });
    connect(keywordBox, &QLineEdit::returnPressed, this, [this] {
        if (m_indexPane)
            m_indexPane->activateCurrentItem();
    });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

QHelpContentWidget* HelpViewer::contentsPane() const
{
    return m_contentsPane.data();
}

QHelpIndexWidget* HelpViewer::indexPane() const
{
    return m_indexPane.data();
}

HelpViewer::~HelpViewer()
{
    // Must happen here: m_collectionDir removes its folder when the members are destroyed, which
    // comes before the base class deletes child objects. Left to that, the engine would outlive
    // the folder that holds its collection file.
    unload();
}

void HelpViewer::run(const QString& helpFile, int command)
{
    // The engine is kept while requests name the same file. After a failed load there is none, so
    // the next request tries again and a file restored in the meantime opens.
    if (!m_engine || helpFile != m_file)
        load(helpFile);
    switch (command) {
    case HelpCommands::HelpOnHelp:
        showUsingHelp();
        break;
    case HelpCommands::PartialKey:
        showIndex(QString());
        break;
    // Contents lands here, and so does any value without a case of its own, such as the 0 a
    // CommonDialog starts with.
    default:
        showContents();
        break;
    }
}

bool HelpViewer::load(const QString& helpFile)
{
    unload();
    m_file = helpFile;
    const QString shown = QDir::toNativeSeparators(helpFile);

    if (!QFileInfo(helpFile).isFile()) {
        showProblem(tr("The help file %1 cannot be found.").arg(shown));
        return false;
    }
    if (QHelpEngineCore::namespaceName(helpFile).isEmpty()) {
        showProblem(
            tr("The help file %1 cannot be read: it is damaged or is not a help file.").arg(shown));
        return false;
    }
    if (!m_collectionDir.isValid()) {
        showProblem(tr("The help file %1 cannot be opened: no working folder could be made "
                       "for it (%2).")
                        .arg(shown, m_collectionDir.errorString()));
        return false;
    }

    // Qt Help reads a help file through a collection file, which must be writable. It is made
    // afresh in a folder of our own, so a read-only program folder does not matter and nothing
    // of an earlier file lingers in it.
    m_collectionPath =
        m_collectionDir.filePath(QStringLiteral("kinfile-%1.qhc").arg(++m_collections));
    auto* engine = new QHelpEngine(m_collectionPath, this);
    engine->setReadOnly(false);
    engine->setUsesFilterEngine(true);
    if (!engine->setupData() || !engine->registerDocumentation(helpFile) || !engine->setupData()) {
        const QString reason = engine->error();
        delete engine;
        QFile::remove(m_collectionPath);
        showProblem(tr("The help file %1 cannot be read: %2")
                        .arg(shown, reason.isEmpty() ? tr("it is damaged.") : reason));
        return false;
    }

    m_engine = engine;
    m_problem.clear();
    m_contentsCreated = false;
    page->setHelpEngine(engine);

    m_contentsPane = engine->contentWidget();
    m_contentsPane->setObjectName(QStringLiteral("contentsPane"));
    m_contentsPane->setHeaderHidden(true);
    m_contentsPane->setAccessibleName(tr("Contents"));
    m_contentsTab->layout()->addWidget(m_contentsPane);
    m_contentsNote->hide();

    m_indexPane = engine->indexWidget();
    m_indexPane->setObjectName(QStringLiteral("indexPane"));
    m_indexPane->setAccessibleName(tr("Index"));
    m_indexTab->layout()->addWidget(m_indexPane);
    m_indexNote->hide();
    keywordBox->setEnabled(true);

    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            &HelpViewer::contentsReady);
    connect(engine->indexModel(), &QHelpIndexModel::indexCreated, this, [this] {
        if (m_indexPane && !keywordBox->text().isEmpty())
            m_indexPane->filterIndices(keywordBox->text());
    });
    connect(m_contentsPane, &QHelpContentWidget::linkActivated, this, &HelpViewer::showUrl);
    connect(m_indexPane, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& topic, const QString&) { showUrl(topic.url); });
    connect(m_indexPane, &QHelpIndexWidget::documentsActivated, this, &HelpViewer::showTopics);
    return true;
}

void HelpViewer::unload()
{
    // The browser holds a bare pointer to the engine, so it has to let go before the engine is
    // deleted.
    if (page)
        page->setHelpEngine(nullptr);
    // The panes show the engine's models, so they go before the engine.
    delete m_contentsPane.data();
    delete m_indexPane.data();
    delete m_engine;
    // Null also stands for "no help file open": isHelpLoaded reports it and run loads again
    // because of it.
    m_engine = nullptr;
    m_contentsCreated = false;
    // A topic still waited for belonged to the file being closed; left set, the flag would open a
    // topic when the next file's contents arrive, whatever was asked for.
    m_contentsPending = false;
    if (!m_collectionPath.isEmpty())
        QFile::remove(m_collectionPath);
    m_collectionPath.clear();
}

void HelpViewer::showProblem(const QString& text)
{
    // The text may be m_problem itself, as when showContents repeats the problem; the assignment
    // then changes nothing.
    m_problem = text;
    m_contentsNote->setText(text);
    m_contentsNote->show();
    m_indexNote->setText(text);
    m_indexNote->show();
    keywordBox->setEnabled(false);
    // Back should not lead to pages that only the deleted engine could supply.
    page->clearHistory();
    page->setHtml(problemPage(text));
}

void HelpViewer::showContents()
{
    panes->setCurrentWidget(m_contentsTab);
    if (!m_engine) {
        // The page may have moved on to Using Help since the load failed, so the problem is put up
        // again.
        showProblem(m_problem);
        return;
    }
    openContentsTopic();
    // The pane exists whenever the engine does: load sets both and unload deletes both.
    m_contentsPane->setFocus();
}

void HelpViewer::showIndex(const QString& keyword)
{
    panes->setCurrentWidget(m_indexTab);
    // Changing the text filters the list through textChanged, so an empty keyword brings back the
    // whole index after an earlier search.
    keywordBox->setText(keyword);
    if (!m_engine) {
        showProblem(m_problem);
        return;
    }
    keywordBox->setFocus();
    // Not a blank page beside the index: the contents topic, until a keyword is chosen.
    if (page->source().isEmpty())
        openContentsTopic();
}

void HelpViewer::openContentsTopic()
{
    if (!m_contentsCreated) {
        // The engine reads the contents in the background; the topic follows when it is done.
        m_contentsPending = true;
        return;
    }
    QHelpContentModel* model = m_engine->contentModel();
    QHelpContentItem* top =
        model->rowCount() > 0 ? model->contentItemAt(model->index(0, 0)) : nullptr;
    if (!top || top->url().isEmpty()) {
        page->setHtml(problemPage(
            tr("The help file %1 holds no contents.").arg(QDir::toNativeSeparators(m_file))));
        return;
    }
    showUrl(top->url());
}

void HelpViewer::showUsingHelp()
{
    showUrl(usingHelpUrl());
}

void HelpViewer::showUrl(const QUrl& url)
{
    // Passes through HelpBrowser::doSetSource, where web and mail addresses go to the desktop and
    // unknown schemes are dropped.
    page->setSource(url);
}

void HelpViewer::showTopics(const QList<QHelpLink>& topics, const QString& keyword)
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body>"
                                  "<h1 style=\"color:#004080\">%2</h1><p>%3</p><ul>")
                       .arg(tr("Topics"), tr("Topics for \"%1\"").arg(keyword.toHtmlEscaped()),
                            tr("Click the topic you want."));
    for (const QHelpLink& topic : topics) {
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                    .arg(topic.url.toString().toHtmlEscaped(), topic.title.toHtmlEscaped());
    }
    html += QStringLiteral("</ul></body></html>");
    m_topicsPage = html;
    QUrl url(QStringLiteral("kinfile:topics"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("keyword"), keyword);
    url.setQuery(query);
    showUrl(url);
}

void HelpViewer::contentsReady()
{
    // Set before the calls below, since both selectInContents and openContentsTopic do nothing
    // useful without it.
    m_contentsCreated = true;
    if (m_contentsPane)
        m_contentsPane->expandToDepth(0);
    // A page opened while the tree was still being read could not be selected then.
    selectInContents(page->source());
    if (m_contentsPending) {
        m_contentsPending = false;
        openContentsTopic();
    }
}

void HelpViewer::selectInContents(const QUrl& url)
{
    // The viewer's own pages have no place in the tree, so they leave the selection as it was.
    if (!m_contentsPane || !m_contentsCreated || url.scheme() != u"qthelp")
        return;
    // A jump to part of a page, such as page.html#part, is looked up as page.html.
    QUrl withoutFragment = url;
    withoutFragment.setFragment(QString());
    const QModelIndex index = m_contentsPane->indexOf(withoutFragment);
    if (index.isValid())
        m_contentsPane->setCurrentIndex(index);
}

QString HelpViewer::internalPage(const QUrl& url) const
{
    // Only the path is compared: kinfile:topics?keyword=x has the path "topics".
    if (url.path() == u"using-help")
        return usingHelpPage();
    if (url.path() == u"topics")
        return m_topicsPage;
    // An empty text makes HelpBrowser show its "Page not found" page.
    return {};
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the keyword box move through the index, as in a combo box.
    if (watched == keywordBox && event->type() == QEvent::KeyPress && m_indexPane) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The index gets the key while the focus stays in the box, so typing can go on.
            // Returning true keeps the box from handling the key as well.
            QCoreApplication::sendEvent(m_indexPane, event);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kinfile

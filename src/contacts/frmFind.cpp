// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmFind.h"

#include "ui/CenterForm.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"
#include "windowkit/AppState.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

namespace kinfile {

frmFind::frmFind(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Kinfile: Find"));
    setFixedSize(twips(4650), twips(2760));
    setModal(true);

    Label1 = new QLabel(tr("Text to find"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(msSansSerif(9.75, true));
    Label1->move(twips(240), twips(360));
    Label1->adjustSize();

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setFont(msSansSerif(9.75, false));
    txtFind->setGeometry(twipsRect(1800, 240, 2175, 495));
    // A pasted text is searched whole: no cut at the line edit's default 32767 characters.
    txtFind->setMaxLength(std::numeric_limits<int>::max());

    Label2 = new QLabel(tr("Choose a field to search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(msSansSerif(9.75, true));
    Label2->setWordWrap(true);
    Label2->setGeometry(twipsRect(120, 960, 1575, 480));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lstFind = new QListWidget(this);
    // Each box is read under its caption.
    Label1->setBuddy(txtFind);
    Label2->setBuddy(lstFind);
    lstFind->setAccessibleName(Label2->text());
    lstFind->setObjectName(QStringLiteral("lstFind"));
    lstFind->setFont(msSansSerif(9.75, false));
    lstFind->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFind->setGeometry(twipsRect(1800, 960, 2175, 1740));

    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(msSansSerif(9.75, true));
        b->setGeometry(twipsRect(120, top, 1215, 495));
        // No default button: Enter in the text box presses nothing.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", tr("OK"), 1560);
    cmdCancel = button("cmdCancel", tr("Cancel"), 2160);
    connect(cmdOK, &QPushButton::clicked, this, &frmFind::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);

    setTabOrder(txtFind, lstFind);
    setTabOrder(lstFind, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtFind->setFocus();

    Form_Load();
}

void frmFind::Form_Load()
{
    CenterForm(*this);
    static const char* const entries[] = {
        QT_TR_NOOP("First Name"),  QT_TR_NOOP("Middle Initial"), QT_TR_NOOP("Last Name"),
        QT_TR_NOOP("Address"),     QT_TR_NOOP("City"),           QT_TR_NOOP("State"),
        QT_TR_NOOP("Zip Code"),    QT_TR_NOOP("Email"),          QT_TR_NOOP("Area Code"),
        QT_TR_NOOP("Voice Phone"), QT_TR_NOOP("Data/Fax Phone"), QT_TR_NOOP("Comments"),
    };
    for (const char* entry : entries)
        lstFind->addItem(tr(entry));
    lstFind->setCurrentRow(0);
}

void frmFind::cmdOK_Click()
{
    m_state.FindText = txtFind->text();
    m_state.FindField = static_cast<qint16>(std::max(0, lstFind->currentRow()));
    // Unloaded once the click that showed it is done: the next find loads it again,
    // empty and with the first entry chosen.
    m_unloaded = true;
    hide();
}

void frmFind::cmdCancel_Click()
{
    m_state.FindField = FindCancelled;
    hide();
}

void frmFind::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Esc answers the dialog.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmFind::showEvent(QShowEvent* event)
{
    // Shown again after Cancel, the dialog starts in the text as it did when it loaded.
    txtFind->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void frmFind::closeEvent(QCloseEvent* event)
{
    // The close box counts as Cancel: the dialog is only hidden.
    m_state.FindField = FindCancelled;
    event->ignore();
    hide();
}

} // namespace kinfile

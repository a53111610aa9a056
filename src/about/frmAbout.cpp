// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmAbout.h"

#include "AboutTexts.h"
#include "ui/CenterForm.h"
#include "ui/Fonts.h"
#include "ui/FormSetup.h"
#include "ui/Twips.h"
#include "windowkit/Environment.h"

#include <kinfile/Version.h>

#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cstring>

namespace kinfile {

namespace {

// Builds a fixed-size dialog in code, placing every control by twips coordinates through two small
// helpers that create a named label or rule. The constructor makes all the controls first and then
// calls Form_Load, which centres the window and fills the two labels whose text is known only at
// run time. Enter, Esc and a click on OK all end in cmdOK_Click, which closes the window.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // QLabel guesses the format by default; plain text keeps a "<" in a translation or a version
    // comment from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

// A horizontal line two pixels thick in the text colour, from (x1, y) to (x2, y) in twips.
QFrame* line(QWidget* parent, const char* name, int x1, int x2, int y)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Colors::Black);
    f->setPalette(p);
    // The width is the difference of two converted ends, not a converted difference, so that the
    // right end lands on the same pixel as other controls placed at x2. The two rows are y - 1 and
    // y.
    f->setGeometry(twips(x1), twips(y) - 1, twips(x2) - twips(x1), 2);
    return f;
}

// The version record's comments in the user's language when they are the ones this program is
// built with; comments of another build are shown as they are.
QString shownComments()
{
    constexpr const char* builtWith = QT_TRANSLATE_NOOP("kinfile::frmAbout", "32-bit version");
    // The contents are compared, not the pointers. The literal above both marks the text for the
    // translation tools and serves as the lookup key below, so it must stay equal to the source
    // text in the translation files.
    if (std::strcmp(version::comments, builtWith) != 0)
        return QString::fromUtf8(version::comments);
    return QCoreApplication::translate("kinfile::frmAbout", builtWith);
}

} // namespace

// env is kept by reference and must outlive the dialog.
frmAbout::frmAbout(const Environment& env, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_env(env)
{
    setUpForm(*this, QStringLiteral("frmAbout"), tr("About Kinfile"));
    setFixedSize(twips(4590), twips(3825));
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colors::LightGrey);
    pal.setColor(QPalette::WindowText, Colors::Black);
    setPalette(pal);

    // Sized to its picture, the program's 32-pixel icon.
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    const QPixmap icon(QStringLiteral(":/kinfile/kinfile-32.png"));
    picIcon->setPixmap(icon);
    // If the picture cannot be loaded, the label still takes a square of 480 twips.
    picIcon->setGeometry(twips(240), twips(240), icon.isNull() ? twips(480) : icon.width(),
                         icon.isNull() ? twips(480) : icon.height());

    lblProgName = label(this, "lblProgName", QString(), twipsRect(840, 240, 3135, 375));
    lblProgName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCredits = label(this, "lblCredits",
                       tr("Written by the Kinfile team.\n"
                          "Free to use, copy and share."),
                       twipsRect(840, 720, 3015, 615));
    lblCredits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCredits->setWordWrap(true);
    Line1 = line(this, "Line1", 240, 4320, 1440);
    lblOther = label(this, "lblOther",
                     tr("If you like this program, give a copy of the setup file to a friend!"),
                     twipsRect(240, 1680, 2655, 495));
    lblOther->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblOther->setWordWrap(true);
    Line2 = line(this, "Line2", 240, 4320, 2400);
    lblMemAvail1 = label(this, "lblMemAvail1", tr("Physical Memory Available: "),
                         twipsRect(240, 2760, 2295, 255));
    lblMemAvail1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The width of 0 is provisional: Form_Load fits the label to its text.
    lblMemAvailDisp = label(this, "lblMemAvailDisp", QString(), twipsRect(2640, 2760, 0, 255));
    lblMemAvailDisp->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3840, 3240, 615, 375));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Comes last because it writes to labels made above.
    Form_Load();
}

void frmAbout::Form_Load()
{
    CenterForm(*this);
    // Version parts 1, 2 and 3 come out as "1.23", directly after the product name.
    lblProgName->setText(AboutProgramText(QString::fromUtf8(version::productName), version::major,
                                          version::minor, version::revision, shownComments()));
    // physicalMemory is called each time the form loads. With a comma as separator, 8 GiB shows as
    // "8,388,608K"; a result of 0 bytes shows just "K".
    lblMemAvailDisp->setText(AboutMemoryText(m_env.physicalMemory()));
    lblMemAvailDisp->adjustSize();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is the cancel button too: Esc presses it rather than rejecting the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through click() keeps one way out, so whatever is connected to the button also
        // runs for Esc.
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::cmdOK_Click()
{
    close();
}

} // namespace kinfile

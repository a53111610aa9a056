// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmReport.h"

#include "PrinterService.h"
#include "ReportEngine.h"
#include "ui/CenterForm.h"
#include "ui/FormSetup.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"
#include "windowkit/AppState.h"
#include "windowkit/ContactBoxes.h"
#include "windowkit/Environment.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kinfile {

namespace {

// Builds the report dialog and carries out the choice made in it. The radio buttons store their
// index in ReportType and ReportDestination, and OK reads both: type 0 prints the contact window's
// record through PrinterService, while types 1 and 2 hand a template and the destination to the
// report engine. The engine has to exist before Form_Load runs, because that gives it the database
// path. The environment and the state are held by reference, so both must outlive the dialog.
struct OptionPlace
{
    const char* caption;
    int left;
    int top;
    int width;
    int height;
};

// A row's position is the value that ends up in ReportType, so the order is tied to the cases in
// cmdOK_Click: row 1 goes with AddressReportPath and row 2 with PhoneReportPath.
constexpr std::array<OptionPlace, 3> ReportOptions = {{
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "Current Record to Printer"), 240, 360, 2295, 255},
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "Names and Addresses"), 240, 720, 2055, 375},
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "Phone Numbers and E-mail Info"), 240, 1200, 2655,
     255},
}};

// A row's position is passed to the report engine unchanged as the destination. It plays no part
// for report type 0, which goes to the printer whatever is chosen here.
constexpr std::array<OptionPlace, 3> DestinationOptions = {{
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "A Window"), 240, 360, 1335, 255},
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "A Printer"), 240, 720, 975, 255},
    {QT_TRANSLATE_NOOP("kinfile::frmReport", "A File"), 240, 1080, 975, 255},
}};

} // namespace

frmReport::frmReport(const Environment& env, const AppState& state, CurrentContact currentContact,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_env(env), m_state(state), m_currentContact(std::move(currentContact))
{
    setUpForm(*this, QStringLiteral("frmReport"), tr("Kinfile: Print Reports"));
    resize(twips(6690), twips(4020));

    auto optionGroup = [this](QGroupBox* frame, const std::array<OptionPlace, 3>& places,
                              const char* name, std::array<QRadioButton*, 3>& buttons,
                              void (frmReport::*handler)(int)) {
        for (int i = 0; i < 3; ++i) {
            const OptionPlace& s = places[static_cast<std::size_t>(i)];
            // The tables only mark their captions for translation; the lookup happens here, in the
            // same context, kinfile::frmReport.
            auto* button = new QRadioButton(tr(s.caption), frame);
            button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            button->setGeometry(twipsRect(s.left, s.top, s.width, s.height));
            // The stand-in face runs wider than the original: a caption that would be cut
            // gets the room it needs, as far as the frame allows.
            const int room = frame->width() - button->x() - twips(60);
            const int wanted = button->sizeHint().width();
            // In the report frame, 3255 twips wide with its buttons at 240, a button can grow to
            // about 2955 twips (3255 - 240 - 60).
            if (wanted > button->width())
                button->resize(std::min(wanted, room), button->height());
            // Chosen by the user or from code alike.
            connect(button, &QRadioButton::toggled, this, [this, handler, i](bool checked) {
                // Moving from one option to another emits toggled twice, once for the button that
                // goes off and once for the one that goes on. Only the second may store its index,
                // or the old choice could overwrite the new one.
                if (checked)
                    (this->*handler)(i);
            });
            buttons[static_cast<std::size_t>(i)] = button;
        }
    };

    fraRptType = new QGroupBox(tr("Select Report "), this);
    fraRptType->setObjectName(QStringLiteral("fraRptType"));
    fraRptType->setGeometry(twipsRect(360, 120, 3255, 1575));
    optionGroup(fraRptType, ReportOptions, "optRptType", optRptType, &frmReport::optRptType_Click);

    fraDest = new QGroupBox(tr("Print To..."), this);
    fraDest->setObjectName(QStringLiteral("fraDest"));
    fraDest->setGeometry(twipsRect(360, 2040, 1935, 1575));
    optionGroup(fraDest, DestinationOptions, "optRptDest", optRptDest,
                &frmReport::optRptDest_Click);

    lblHelp =
        new QLabel(tr("Select what you wish to print, and where you want it to be printed. Then "
                      "click OK."),
                   this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setTextFormat(Qt::PlainText);
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->setGeometry(twipsRect(3960, 600, 2055, 855));

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(4440, 2040, 1215, 495));
    cmdCancel = new QPushButton(tr("Done"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(4440, 3120, 1215, 495));
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmReport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReport::cmdCancel_Click);

    CrystalReport1 = new ReportEngine(env, this);
    CrystalReport1->setObjectName(QStringLiteral("CrystalReport1"));

    setTabChain({optRptType[0], optRptType[1], optRptType[2], optRptDest[0], optRptDest[1],
                 optRptDest[2], cmdOK, cmdCancel});
    cmdOK->setFocus();

    Form_Load();
}

frmReport::~frmReport() = default;

void frmReport::Form_Load()
{
    // Both templates are looked for in the program's directory, even when the book is kept in
    // another folder.
    AddressReportPath = m_env.programDir + QStringLiteral("/mailaddr.rpt");
    PhoneReportPath = m_env.programDir + QStringLiteral("/phnemail.rpt");
    CenterForm(*this);
    CrystalReport1->setDataFiles(0, m_state.DatabasePath);
}

void frmReport::optRptType_Click(int index)
{
    ReportType = static_cast<qint16>(index);
}

void frmReport::optRptDest_Click(int index)
{
    ReportDestination = static_cast<qint16>(index);
}

void frmReport::cmdOK_Click()
{
    // ReportType starts at 0, so OK without any option chosen prints the current record.
    switch (ReportType) {
    case 0:
        PrintCurrentRecord();
        break;
    case 1:
    case 2:
        // Template and destination are set anew at each OK, ahead of setAction, so that the latest
        // choice counts.
        CrystalReport1->setReportFileName(ReportType == 1 ? AddressReportPath : PhoneReportPath);
        CrystalReport1->setDestination(ReportDestination);
        CrystalReport1->setAction(1);
        break;
    default:
        break;
    }
}

void frmReport::cmdCancel_Click()
{
    close();
}

void frmReport::PrintCurrentRecord()
{
    // The contact is asked for at each print and not kept from when the dialog opened, since the
    // contact window can move to another record or close in the meantime.
    const std::optional<ContactFields> contact = m_currentContact();
    if (!contact) {
        m_env.messages->show(tr("There is no current record to print: the contact window has "
                                "been closed."),
                             MessageStyle::Exclamation);
        return;
    }
    // The field names come from the book's table: without them no book could be read.
    if (std::any_of(m_state.FieldNames.begin(), m_state.FieldNames.end(),
                    [](const QString& name) { return name.isEmpty(); })) {
        m_env.messages->show(tr("There is no current record to print: the contact book could "
                                "not be read."),
                             MessageStyle::Exclamation);
        return;
    }
    // Twelve bare labels are no record: a book emptied (by another program, then Refresh) or a
    // move past the last contact leaves nothing shown to print.
    if (*contact == ContactFields()) {
        m_env.messages->show(tr("There is no current record to print: the contact window "
                                "shows no contact."),
                             MessageStyle::Exclamation);
        return;
    }
    // A PrinterService must be registered by now. The shell sees to that by calling the module's
    // addServices before it asks for the window.
    PrinterService& printer = *m_env.moduleServices.get<PrinterService>();
    // The box number picks both the label and the text, so FieldNames has to be in the order of
    // the boxes. An empty box still prints its label.
    for (int box = 0; box < FieldCount; ++box) {
        printer.print(m_state.FieldNames.at(static_cast<std::size_t>(box)) + QStringLiteral(": "));
        printer.printLine(boxText(*contact, box));
    }
    // Ending the document here makes each click a job of its own, and a failure it returns is
    // shown to the user.
    if (const Result<void> printed = printer.endDoc(); !printed)
        m_env.messages->showDetailed(printed.errorText(), printed.failure().details,
                                     MessageStyle::Critical);
}

} // namespace kinfile

// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact window's boxes as a contact and back, as Print Reports and the other windows
// take them: the boxes' order (the voice number before the data number) against the window's
// own slots, and an empty box as Null.

#include "contacts/frmKinfile.h"
#include "support/ContactWindowFixture.h"
#include "support/PersonFields.h"
#include "windowkit/ContactBoxes.h"

#include <QLineEdit>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

class TestContactBoxes final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }
    void boxesGiveTheContactShown();

private:
    ContactWindowFixture m_fx;
};

void TestContactBoxes::boxesGiveTheContactShown()
{
    QStringList row = person(QStringLiteral("Lee"), QStringLiteral("Bo"), QStringLiteral("905"),
                             QStringLiteral("Boston"));
    row[MI] = QStringLiteral(" "); // a single space is a text, not Null
    row[VPhone] = QStringLiteral("555-1111");
    row[DPhone] = QStringLiteral("555-2222");
    row[Comments] = QStringLiteral("line one\nline two");
    frmKinfile* w = m_fx.openWindow({row});
    QVERIFY(w);
    // The book holds Null where the row is empty (the e-mail address, the address).
    ContactFields stored;
    for (int i = 0; i < FieldCount; ++i) {
        if (!row.value(i).isEmpty())
            stored.values[std::size_t(i)] = row.value(i);
    }
    const auto shown = [w](int box) { return w->slotText(box); };
    QVERIFY(contactFromBoxes(shown) == stored);
    for (int box = 0; box < FieldCount; ++box)
        QCOMPARE(boxText(stored, box), w->slotText(box));

    // A box the user empties is Null, as the window saves it.
    static_cast<QLineEdit*>(w->txtFields[1])->clear();
    stored[Field::MI].reset();
    QVERIFY(contactFromBoxes(shown) == stored);
}

QTEST_MAIN(TestContactBoxes)
#include "tst_contactboxes.moc"

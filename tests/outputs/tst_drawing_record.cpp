// The record a canvas keeps of its drawing for the printed page.
#include <QtTest>

#include <functional>

#include "outputs/drawing_record.h"

using zarvelon::DrawingRecord;
using Kind = zarvelon::DrawnItem::Kind;

// Drives DrawingRecord through its drawing calls and checks what items(), text(), background() and
// complete() then give back. Each slot builds its own records, so no state passes from one to the
// next and their order doesn't matter. A slot with a _data twin runs once for each row the twin
// adds.
class TestDrawingRecord : public QObject {
    Q_OBJECT
private slots:
    void keepsWhatWasDrawnInOrder();
    void clearingForgetsEverything_data();
    void clearingForgetsEverything();
    void staysWithinItsBound();
    void copyStaysAsItWasTaken_data();
    void copyStaysAsItWasTaken();
};

void TestDrawingRecord::keepsWhatWasDrawnInOrder()
{
    DrawingRecord r;
    r.line(0, 10, 100, 10);
    r.dot(2.25, 7.75);
    r.label(3, 4, 11, " 1.5");
    // Covers only part of the 100 × 50 canvas, so it joins the list as a fourth item instead of
    // emptying it.
    r.box(10, 10, 20, 20, 0x123456, 100, 50);
    const auto& items = r.items();
    QCOMPARE(items.size(), std::size_t(4));
    QCOMPARE(items[0].kind, Kind::Line);
    QCOMPARE(items[0].x2, 100.f);
    QCOMPARE(items[1].kind, Kind::Dot);
    QCOMPARE(items[1].x1, 2.25f); // the exact place, not its pixel
    QCOMPARE(items[1].y1, 7.75f);
    QCOMPARE(items[2].kind, Kind::Label);
    // A label's text is read through the record that holds it, not from the item alone.
    QCOMPARE(QString::fromStdString(r.text(items[2])), QString(" 1.5"));
    QCOMPARE(items[2].x2, 11.f);
    QCOMPARE(items[3].kind, Kind::Box);
    QCOMPARE(items[3].value, 0x123456u);
    QVERIFY(r.complete());
}

void TestDrawingRecord::clearingForgetsEverything_data()
{
    QTest::addColumn<QRectF>("box"); // on a 100 × 50 canvas
    QTest::addColumn<bool>("clears");
    QTest::newRow("the whole canvas") << QRectF(0, 0, 100, 50) << true;
    QTest::newRow("beyond every edge") << QRectF(-5, -5, 200, 100) << true;
    QTest::newRow("one pixel short of the bottom") << QRectF(0, 0, 100, 49) << false;
}

void TestDrawingRecord::clearingForgetsEverything()
{
    QFETCH(QRectF, box);
    QFETCH(bool, clears);
    DrawingRecord r;
    r.dot(1, 1);
    r.label(3, 4, 11, "x");
    // The box takes its bottom edge before its top. QRectF's right() and bottom() are position
    // plus size, so the first row passes exactly 100 and 50, and the last row's 49 falls short.
    r.box(box.left(), box.bottom(), box.right(), box.top(), 0xABCDEF, 100, 50);
    // A box that doesn't clear is itself kept, after the dot and the label: three items.
    QCOMPARE(r.items().size(), clears ? std::size_t(0) : std::size_t(3));
    QCOMPARE(r.background(), clears ? 0xABCDEFu : 0xFFFFFFu);
    r.clear(0x00FF00);
    QVERIFY(r.items().empty());
    QCOMPARE(r.background(), 0x00FF00u);
}

// One item past the bound lets everything go; a clear starts afresh, with
// the whole bound to fill again.
void TestDrawingRecord::staysWithinItsBound()
{
    DrawingRecord r;
    // The division rounds down, so this many items fit and one more would pass the bound.
    const std::size_t fits = DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; i < fits; ++i)
        r.dot(double(i % 700), double(i / 700));
    QVERIFY(r.complete());
    QCOMPARE(r.items().size(), fits);
    // A growing vector may reserve more than it holds, so the bound is checked against the
    // capacity as well as the size.
    QVERIFY(r.items().capacity() * sizeof(zarvelon::DrawnItem) <= DrawingRecord::MAX_BYTES);
    r.dot(1, 1);
    QVERIFY(!r.complete());
    QVERIFY(r.items().empty());
    // Zero capacity shows that the memory was given back; emptying a vector alone would keep it.
    QCOMPARE(r.items().capacity(), std::size_t(0));
    r.line(0, 0, 1, 1);
    QVERIFY(r.items().empty()); // nothing more until a clear
    r.clear(0xFFFFFF);
    r.dot(1, 1);
    QVERIFY(r.complete());
    QCOMPARE(r.items().size(), std::size_t(1));
    // Starts at 1 because the dot above already took one place.
    for (std::size_t i = 1; i < fits; ++i)
        r.dot(double(i % 700), double(i / 700));
    QVERIFY(r.complete());
    QCOMPARE(r.items().size(), fits);
}

// A copy (the page being painted holds one) keeps what was drawn when it was
// taken, whatever the record does next, and the record keeps its own drawing
// whatever is done to the copy.
void TestDrawingRecord::copyStaysAsItWasTaken_data()
{
    QTest::addColumn<std::function<void(DrawingRecord&)>>("change");
    // The lambda is wrapped explicitly because the column's type is the std::function, and a bare
    // lambda has a type of its own.
    QTest::newRow("a dot") << std::function<void(DrawingRecord&)>([](DrawingRecord& r) { r.dot(5, 5); });
    QTest::newRow("a line") << std::function<void(DrawingRecord&)>([](DrawingRecord& r) { r.line(0, 0, 9, 9); });
    QTest::newRow("a label") << std::function<void(DrawingRecord&)>([](DrawingRecord& r) { r.label(1, 1, 11, "y"); });
    QTest::newRow("a box") << std::function<void(DrawingRecord&)>(
        [](DrawingRecord& r) { r.box(1, 1, 2, 2, 0x00FF00, 100, 50); });
    QTest::newRow("a clear") << std::function<void(DrawingRecord&)>([](DrawingRecord& r) { r.clear(0x0000FF); });
    QTest::newRow("past the bound") << std::function<void(DrawingRecord&)>([](DrawingRecord& r) {
        while (r.complete())
            r.dot(3, 3);
    });
}

void TestDrawingRecord::copyStaysAsItWasTaken()
{
    QFETCH(std::function<void(DrawingRecord&)>, change);
    // The size is tested before any item is indexed, so a record emptied by the change gives false
    // without reading past its end.
    const auto holdsTheFirstDrawing = [](const DrawingRecord& r) {
        return r.complete() && r.background() == 0xFFFFFFu && r.items().size() == 2 &&
               r.items()[0].kind == Kind::Dot && r.items()[0].x1 == 1.f && r.text(r.items()[1]) == "x";
    };
    DrawingRecord record;
    record.dot(1, 1);
    record.label(3, 4, 11, "x");
    const DrawingRecord copy = record;
    change(record);
    QVERIFY(holdsTheFirstDrawing(copy));
    // Shows that the change really altered the record; a change that did nothing would make the
    // check on the copy meaningless.
    QVERIFY(!holdsTheFirstDrawing(record));

    // The other direction: now the duplicate is changed and the one it was taken from must stay.
    DrawingRecord other = copy;
    change(other);
    QVERIFY(holdsTheFirstDrawing(copy));
}

QTEST_GUILESS_MAIN(TestDrawingRecord)
#include "tst_drawing_record.moc"

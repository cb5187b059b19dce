/*
 * Drives the progress label on a manual clock, so step timing and the learned
 * seconds-per-megapixel estimate can be checked without real waiting. The fixture feeds the label
 * from a settable source of texts and image size and from a random number that tests may change
 * between calls. A run begins with startAnimation, walks the texts by timed steps, and jumps to
 * the last one on showLastPhase. stopAnimation, or the startAnimation of the next photo, measures
 * the elapsed time and moves the stored estimate halfway towards it.
 */
#include "export/panel/QVExportingLabelView.h"
#include "foundation/QVManualClock.h"

#include "../../toolkit/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

const QStringList kPhases{"Preprocessing", "Enhancing Colors", "Defining Shadows", "Reducing Noise",
                          "Adjusting Contrast", "Doing Magic", "Detailing", "Saving"};

class FixedSource : public QVExportingLabelDataSource {
public:
    QStringList phases = kPhases;
    QSizeF size;
    QStringList phaseDescriptinosForExportingLabel(QVExportingLabelView*) override { return phases; }
    QSizeF processingImageSizeForExportingLabel(QVExportingLabelView*) override { return size; }
};

class ExportingLabelTest : public ::testing::Test {
protected:
    // reset() destroys an earlier label and takes ownership of the new one. The label keeps a raw
    // pointer to source and a lambda reading this fixture, so later changes to source or random
    // reach a label already made.
    QVExportingLabelView* make()
    {
        label.reset(QVExportingLabelView::exportingLabelView(clock, defaults, [this] { return random; }));
        label->setExportingDataSource(&source);
        return label.get();
    }
    // Reads through the label's own fallback, so an absent key looks like 5.33. Tests that must
    // prove nothing was written ask hasKey instead.
    float stored() { return QVExportingLabelView::approxTimeForMPX(defaults); }

    QVManualClock clock;
    QVUserDefaults defaults{QString()}; // in memory
    quint32 random = 0;
    FixedSource source;
    // Declared last so that it is destroyed first, while the clock, settings and source it was
    // given still exist.
    std::unique_ptr<QVExportingLabelView> label;
};

TEST_F(ExportingLabelTest, StepDelayFollowsTheEstimateAndTheRandomShare)
{
    // 5.33 s/MP × 24 MP over eight texts: 15.99 − 1 − 0.1 plus 0…0.59.
    source.size = QSizeF(6000, 4000);
    make()->reload();
    // The random share is taken modulo 60 in hundredths: 59 adds 0.59 s, 60 wraps to 0, and 119
    // gives 59 again.
    struct Row { quint32 random; float expected; } rows[] = {{0, 14.89f}, {59, 15.48f}, {60, 14.89f}, {119, 15.48f}};
    for (const Row& row : rows) {
        random = row.random;
        EXPECT_NEAR(label->approxTimeForIteration(), row.expected, 1e-3) << "R=" << row.random;
    }
}

TEST_F(ExportingLabelTest, WalksToTheLastButOneAndOnlyShowLastPhaseShowsSaving)
{
    source.size = QSizeF(2000, 1000); // 2 MP: 10.66 s over 8 → about 0.23 s a step with R = 0
    make()->startAnimation();
    EXPECT_EQ(label->title(), "Preprocessing");
    QStringList seen{label->title()};
    // Ticks of 100 ms are shorter than the 0.23 s step, so no text can come and go between two
    // looks. Six steps need about 1.4 s, and the remaining ticks of the 10 s prove that the walk
    // has stopped.
    for (int i = 0; i < 100; ++i) {
        clock.advance(100ms);
        if (seen.last() != label->title())
            seen.append(label->title());
    }
    EXPECT_EQ(seen, kPhases.mid(0, 7)) << "stops on Detailing";
    EXPECT_FALSE(label->hasPendingStep());

    label->startAnimation();
    clock.advance(300ms);
    EXPECT_EQ(label->title(), "Enhancing Colors");
    label->showLastPhase();
    EXPECT_EQ(label->title(), "Enhancing Colors") << "the last text comes on a later turn";
    clock.advance(1ms);
    EXPECT_EQ(label->title(), "Saving");
    renderOnBackdrop(*label, "exporting_label");
    clock.advance(10s);
    EXPECT_EQ(label->title(), "Saving") << "no earlier step fires after showLastPhase";
}

TEST_F(ExportingLabelTest, NothingShownWithoutTextsAndTheOldTextsStayWithoutASource)
{
    source.phases.clear();
    source.size = QSizeF(1000, 1000);
    make()->startAnimation();
    label->showLastPhase();
    clock.advance(1s);
    EXPECT_EQ(label->title(), "");

    source.phases = kPhases;
    label->startAnimation();
    // Taking the source away must not wipe what was already read; reload then has nothing to ask
    // and keeps the former texts and size.
    label->setExportingDataSource(nullptr);
    label->reload();
    EXPECT_EQ(label->phasesDescriptions(), kPhases);
    EXPECT_EQ(label->processingImageSize(), QSizeF(1000, 1000));
}

TEST_F(ExportingLabelTest, StoredEstimateReadsAndLearns)
{
    struct Row { const char* name; QVariant stored; float reads; } rows[] = {
        {"absent", QVariant(), 5.33f},
        {"nan", QVariant::fromValue(std::numeric_limits<float>::quiet_NaN()), 5.33f},
        {"infinity", QVariant::fromValue(std::numeric_limits<float>::infinity()), 5.33f},
        {"text", QVariant(QString("fast")), 5.33f},
        {"stored", QVariant::fromValue(2.5f), 2.5f},
    };
    for (const Row& row : rows) {
        if (row.stored.isValid())
            defaults.setObject(row.stored, QVExportingLabelView::kApproxTimeKey);
        else
            defaults.removeObjectForKey(QVExportingLabelView::kApproxTimeKey);
        EXPECT_FLOAT_EQ(stored(), row.reads) << row.name;
    }

    defaults.removeObjectForKey(QVExportingLabelView::kApproxTimeKey);
    // Zero, NaN and infinity would spoil every later delay, so they must leave no key behind.
    for (double refused : {0.0, std::nan(""), std::numeric_limits<double>::infinity()})
        QVExportingLabelView::updateApproxTimeForMPX(refused, defaults);
    EXPECT_FALSE(defaults.hasKey(QVExportingLabelView::kApproxTimeKey));

    // 8 MP measured at 40 s: v = 5.0, halfway from 5.33.
    source.size = QSizeF(4000, 2000);
    make()->startAnimation();
    // Counting the half second would give 40.5 / 8 = 5.0625 and a stored 5.196, well outside the
    // tolerance.
    clock.advance(40500ms); // whole seconds count: 40
    label->stopAnimation();
    EXPECT_NEAR(stored(), 5.165f, 1e-5);
}

TEST_F(ExportingLabelTest, ShortRunsAndEmptyImagesLeaveTheEstimateAlone)
{
    source.size = QSizeF(4000, 2000);
    make()->startAnimation();
    clock.advance(999ms);
    label->stopAnimation();
    EXPECT_FALSE(defaults.hasKey(QVExportingLabelView::kApproxTimeKey)) << "below one second";

    source.size = QSizeF(0, 0);
    label->startAnimation();
    clock.advance(30s);
    label->stopAnimation();
    EXPECT_FALSE(defaults.hasKey(QVExportingLabelView::kApproxTimeKey)) << "zero megapixels";
}

TEST_F(ExportingLabelTest, OnlyPhotosAfterTheFirstAreMeasured)
{
    // The calls the in-progress view makes for an export of three photos.
    source.size = QSizeF(4000, 2000);
    make()->startAnimation();   // export starts
    // Stopping at zero elapsed time stores nothing and also drops the start time, which is why the
    // 20 s that follow are not measured at the next start.
    label->stopAnimation();     // first report: nothing done yet
    clock.advance(20s);         // photo 1 takes 20 s (never measured)
    label->showLastPhase();
    clock.advance(1s);
    label->startAnimation();    // photo 2 begins 1 s later
    EXPECT_FALSE(defaults.hasKey(QVExportingLabelView::kApproxTimeKey));
    clock.advance(40s);
    label->showLastPhase();
    clock.advance(1s);
    label->startAnimation();    // photo 3: measures photo 2 (41 s → 5.125 s/MP)
    EXPECT_NEAR(stored(), 5.33f + (5.125f - 5.33f) * 0.5f, 1e-4);
    const float afterSecond = stored();
    // The start of photo 3 also restarted the measurement, so only these 8 s count: the estimate
    // goes from 5.2275 to 3.11375.
    clock.advance(8s);
    label->stopAnimation();     // last photo done: 8 s → 1 s/MP
    EXPECT_NEAR(stored(), afterSecond + (1.0f - afterSecond) * 0.5f, 1e-4);
}

} // namespace

// Presets: the round trip through serialize, the shipped files, and files
// that are not presets.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/QVIPEffectsProvider.h"
#include "vexa/QVPreset.h"
#include "vexa/ops/QVEffectOp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vexatest;

namespace {

// The dictionary carries the identity strings, a layer with one effect, and cached resources.
// Whole maps are compared, so a key that serialize drops, adds or alters fails the test even when
// no accessor exposes it.
TEST(Preset, SerializeRoundTripKeepsIdentityAndLayers)
{
    const QVariantMap dic{
        {QStringLiteral("UUID"), QStringLiteral("0F0E0D0C-0000-4000-8000-000000000001")},
        {QStringLiteral("Name"), QStringLiteral("Warm")},
        {QStringLiteral("GroupIdentifier"), QStringLiteral("Styles")},
        {QStringLiteral("AdjustmentLayers"),
         QVariantList{QVariantMap{{QStringLiteral("Identifier"), QStringLiteral("VEXAColorTemperatureLayer")},
                                  {QStringLiteral("Amount"), 0.5},
                                  {QStringLiteral("Effects"),
                                   QVariantList{effectDict(QStringLiteral("VEXAWhiteBalanceEffect"),
                                                           {{QStringLiteral("Temperature"), 30.0}})}}}}},
        {QStringLiteral("CachedResources"), QVariantMap{{QStringLiteral("grain"), QStringLiteral("/tmp/grain.png")}}},
    };
    const auto preset = QVPreset::initWithDic(dic);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->uuid(), dic.value(QStringLiteral("UUID")).toString());
    EXPECT_EQ(preset->name(), QStringLiteral("Warm"));
    EXPECT_EQ(preset->groupIdentifier(), QStringLiteral("Styles"));
    // The UUID is kept apart from the layer information, yet serialize must put it back, as the
    // next comparison shows.
    EXPECT_FALSE(preset->layersInfo().contains(QStringLiteral("UUID")));
    EXPECT_EQ(preset->serialize(), dic);

    // The output of serialize goes back in as input, so it must itself be a valid preset
    // dictionary and a second pass must not drift.
    const auto again = QVPreset::initWithDic(preset->serialize());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->serialize(), dic);

    // Replacing the layer information keeps the identity.
    QVariantMap info = preset->layersInfo();
    // info is a copy and insert overwrites the existing key, so the preset does not change until
    // setLayersInfo hands the map back.
    info.insert(QStringLiteral("AdjustmentLayers"), QVariantList());
    preset->setLayersInfo(info);
    EXPECT_EQ(preset->uuid(), dic.value(QStringLiteral("UUID")).toString());
    EXPECT_TRUE(preset->serialize().value(QStringLiteral("AdjustmentLayers")).toList().isEmpty());
}

// A preset without a UUID still needs a stable one: loading the same content twice must give the
// same value, which a random identifier would not.
TEST(Preset, MissingUuidIsDerivedFromContent)
{
    const QVariantMap dic{{QStringLiteral("AdjustmentLayers"), QVariantList()}, {QStringLiteral("Name"), QStringLiteral("x")}};
    const auto a = QVPreset::initWithDic(dic);
    const auto b = QVPreset::initWithDic(dic);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->uuid().isEmpty());
    EXPECT_EQ(a->uuid(), b->uuid());
    // Only Name differs between the two dictionaries, from x to y, so the inequality below holds
    // only if the name takes part in the derivation and not the layers alone.
    QVariantMap other = dic;
    other.insert(QStringLiteral("Name"), QStringLiteral("y"));
    EXPECT_NE(QVPreset::initWithDic(other)->uuid(), a->uuid());
}

// The rows fail at increasing depth: no bytes, text that does not parse, a root of the wrong type,
// a layer list of the wrong type, and a list element of the wrong type. Each must give a null
// preset rather than a partly filled one.
TEST(Preset, NotPresetsAreRefused)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("presets"));
    struct Row {
        const char* name;
        QByteArray content;
    } rows[] = {
        {"empty.vntrl", ""},
        {"text.vntrl", "not a property list"},
        {"array-root.vntrl", R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)"},
        {"layers-not-list.vntrl",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>AdjustmentLayers</key><string>x</string></dict></plist>)"},
        {"layer-not-dict.vntrl",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>AdjustmentLayers</key><array><integer>3</integer></array></dict></plist>)"},
    };
    for (const Row& row : rows) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(row.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.content);
        // Closing flushes the buffered bytes. Without it the loader could see an empty file, and
        // each row would be refused for the first row's reason instead of its own.
        file.close();
        EXPECT_FALSE(QVPreset::initWithPath(path)) << row.name;
    }
    EXPECT_FALSE(QVPreset::initWithPath(QString()));
    EXPECT_FALSE(QVPreset::initWithPath(QDir(dir).filePath(QStringLiteral("absent.vntrl"))));
}

// Every effect and parameter the shipped presets name must exist, or the
// preset would silently do nothing. The face effect arrives later and is the
// one allowed exception.
TEST(Preset, ShippedPresetsNameRealOperationsAndParameters)
{
    // A preset is checked only if its name stands in this list.
    for (const char* name : {"Settings1", "Settings2", "Settings3", "Settings4", "AutoColorTemperature"}) {
        const auto preset = shippedPreset(QString::fromLatin1(name));
        ASSERT_TRUE(preset) << name;
        EXPECT_EQ(preset->groupIdentifier(), QStringLiteral("Settings")) << name;
        const QVariantList layers = preset->layersInfo().value(QStringLiteral("AdjustmentLayers")).toList();
        ASSERT_FALSE(layers.isEmpty()) << name;
        for (const QVariant& layer : layers) {
            const QString kind = layer.toMap().value(QStringLiteral("Identifier")).toString();
            // An empty list means the provider has no effects for this layer kind. EXPECT rather
            // than ASSERT lets the loop go on to the effects inside.
            EXPECT_FALSE(QVIPEffectsProvider::sharedEffectsProvider().effectIdentifiersForLayer(kind).isEmpty()) << name;
            for (const QVariant& effect : layer.toMap().value(QStringLiteral("Effects")).toList()) {
                const QString id = effect.toMap().value(QStringLiteral("Identifier")).toString();
                // Skipped before the lookup, because the assertion below would end the test here.
                // Its parameters are therefore not range-checked; the raw text search at the end
                // of this test covers only the eye parameter's name.
                if (id == QLatin1String("VEXAFaceEffect"))
                    continue;
                const QVEffectOp* op = QVFindEffectOp(id);
                ASSERT_TRUE(op) << name << " " << qPrintable(id);
                const QVariantMap parameters = effect.toMap().value(QStringLiteral("Parameters")).toMap();
                for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
                    // The list is held in a local so that begin, end and the found iterator belong
                    // to one container that outlives their use.
                    const auto specs = op->parameters();
                    const auto found = std::find_if(specs.begin(), specs.end(), [&](const QVParamSpec& spec) {
                        return it.key() == QLatin1String(spec.identifier);
                    });
                    // This has to be ASSERT: found is dereferenced for its range below, and the
                    // end iterator must not be.
                    ASSERT_NE(found, specs.end()) << name << " " << qPrintable(id) << " " << qPrintable(it.key());
                    // Each parameter is itself a dictionary with its number under "Value". A
                    // missing entry reads as 0, and that 0 is then what the range check sees.
                    const double value = it.value().toMap().value(QStringLiteral("Value")).toDouble();
                    EXPECT_GE(value, found->minimum) << name << " " << qPrintable(it.key());
                    EXPECT_LE(value, found->maximum) << name << " " << qPrintable(it.key());
                }
            }
        }
    }
    // Faces presets carry the eye parameter the application sets.
    for (const char* name : {"Settings1", "Settings3"}) {
        const QByteArray text = QDir(vantorel::test::resourcesDir()).filePath(QStringLiteral("Presets/%1.vntrl").arg(QLatin1String(name))).toUtf8();
        QFile file(QString::fromUtf8(text));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The raw bytes are searched without parsing, so this shows that the name occurs in the
        // file, not where it stands or what value it has.
        EXPECT_TRUE(file.readAll().contains("Enlarge Eyes")) << name;
    }
}

TEST(Preset, ParameterTableClampsAndMaps)
{
    // The identifier passed here names an effect, not a layer kind; the provider answers with a
    // layer holding just that effect.
    const QVLayerRef layer = QVIPEffectsProvider::sharedEffectsProvider().makeAdjustmentLayerWithIdentifier(
        QStringLiteral("VEXAExposureEffect"), nullptr);
    ASSERT_EQ(layer->effects().size(), 1);
    const auto parameters = layer->effects().first()->parameters();
    const auto strength = *std::find_if(parameters.begin(), parameters.end(),
                                        [](const auto& p) { return p->identifier() == QLatin1String("Strength"); });
    // Preset units 0..100 map to 0..1; out-of-range and non-finite values do not get through.
    EXPECT_DOUBLE_EQ(strength->valueMapper()(0, 50.0), 0.5);
    // On the scale above, where 50 gives 0.5, 500 would be 5.0. The test does not care whether the
    // mapper or setValue clamps, only that the stored value ends at 1.0.
    strength->setValue(strength->valueMapper()(0, 500.0));
    EXPECT_DOUBLE_EQ(strength->value(), 1.0);
    // NaN compares false with both limits, so a plain clamp would let it through. It has to be
    // rejected, which leaves the 1.0 stored by the step before.
    strength->setValue(std::nan(""));
    EXPECT_DOUBLE_EQ(strength->value(), 1.0);
    // Unknown kinds make an empty layer rather than failing.
    EXPECT_TRUE(QVIPEffectsProvider::sharedEffectsProvider()
                    .makeAdjustmentLayerWithIdentifier(QStringLiteral("NoSuchLayer"), nullptr)
                    ->effects()
                    .isEmpty());
}

} // namespace

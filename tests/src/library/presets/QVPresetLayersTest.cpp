/*
 * Checks how preset dictionaries turn into layers and how preset lists are installed on an image
 * processor as layer groups. The first tests go through Built, which hands the layer dictionaries
 * to QVLayerManager together with a factory of in-memory fakes, and then read back the values
 * written to those fakes. The helper functions only shorten the nested maps that a preset consists
 * of. The installation tests at the end use a processor from QVImageProcessor::create() and
 * compare layer identity before and after a second installation, so they show whether a group was
 * rebuilt or left in place.
 */
#include "library/presets/QVAdjustmentLayerFactory.h"
#include "library/presets/QVLayerManager.h"
#include "library/presets/QVPresetHelpers.h"

#include "vexa/QVImageProcessor.h"
#include "vexa/QVPreset.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Layers, effects and parameters with mappers that do not commute, so the
// order of the RAW and the own mapper shows in the value.
class FakeParameter : public QVEffectParameterProtocol {
public:
    FakeParameter(QString id, QVValueMapper mapper) : m_id(std::move(id)), m_mapper(std::move(mapper)) {}
    QString identifier() const override { return m_id; }
    QVValueMapper valueMapper() const override { return m_mapper; }
    double value() const override { return m_value; }
    void setValue(double value) override { m_value = value; }
    bool fillFromPreset() const override { return m_fill; }
    void setFillFromPreset(bool fill) override { m_fill = fill; }
    QVariant optionalData() const override { return m_data; }
    int optionalDataType() const override { return m_type; }
    void setOptionalData(const QVariant& data, int type) override
    {
        m_data = data;
        m_type = type;
    }

private:
    QString m_id;
    QVValueMapper m_mapper;
    // The value -1 marks a parameter that no preset has written. The RAW test finds it again in
    // "Texture", because its dictionary gives that parameter no value.
    double m_value = -1.0;
    // Starts as false so that a later true can only come from setFillFromPreset.
    bool m_fill = false;
    QVariant m_data;
    int m_type = 0;
};

class FakeEffect : public QVImageEffectProtocol {
public:
    FakeEffect(QString id, QList<std::shared_ptr<QVEffectParameterProtocol>> parameters)
        : m_id(std::move(id)), m_parameters(std::move(parameters))
    {
    }
    QString idForPreset() const override { return m_id; }
    QList<std::shared_ptr<QVEffectParameterProtocol>> parameters() const override { return m_parameters; }

private:
    QString m_id;
    QList<std::shared_ptr<QVEffectParameterProtocol>> m_parameters;
};

// Puts "/history" in front of each path it is given, so "/r/tex.png" comes back as
// "/history/r/tex.png". An expected value therefore shows whether a path went through the history
// or was used directly.
class FakeHistory : public QVHistoryManagerProtocol {
public:
    QString updateCacheTextureWithPath(const QString& path) override
    {
        registered.append(path);
        return "/history" + path;
    }
    QStringList registered;
};

// Holds the state of one layer in plain members, with no link back to a parent. Effects and
// history are fixed at construction; the other properties can be overwritten by the code under
// test, and the getters then show what it wrote.
class FakeLayer : public QVLayerProtocol {
public:
    FakeLayer(QString id, QList<std::shared_ptr<QVImageEffectProtocol>> effects,
              std::shared_ptr<QVHistoryManagerProtocol> history)
        : m_id(std::move(id)), m_effects(std::move(effects)), m_history(std::move(history))
    {
    }
    std::shared_ptr<QVHistoryManagerProtocol> historyManager() const override { return m_history; }
    QString identifier() const override { return m_id; }
    void setIdentifier(const QString& id) override { m_id = id; }
    QString name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    QString presetUUID() const override { return m_uuid; }
    void setPresetUUID(const QString& uuid) override { m_uuid = uuid; }
    QVLayerList subLayers() const override { return m_sub; }
    // Appends to the sublayers already there and does not replace them, so calling it twice with
    // one list gives duplicates.
    void addLayers(const QVLayerList& layers) override { m_sub.append(layers); }
    void removeLayer(const QVLayerRef& layer) override { m_sub.removeAll(layer); }
    QList<std::shared_ptr<QVImageEffectProtocol>> effects() const override { return m_effects; }
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    float amount() const override { return m_amount; }
    void setAmount(float amount) override { m_amount = amount; }
    QVBlendMode blendMode() const override { return m_blend; }
    void setBlendMode(const QVBlendMode& mode) override { m_blend = mode; }

private:
    QString m_id, m_name, m_uuid;
    QList<std::shared_ptr<QVImageEffectProtocol>> m_effects;
    std::shared_ptr<QVHistoryManagerProtocol> m_history;
    QVLayerList m_sub;
    // A layer dictionary without an "Enabled" key leaves this at true, which the "Bare" layer of
    // the properties test relies on.
    bool m_enabled = true;
    float m_amount = 1.0f;
    QVBlendMode m_blend;
};

// Every layer kind carries one "VEXAToneEffect" with "Gain" (RAW: +10, own:
// x2), "Plain" (no mapper) and "Texture".
class FakeFactory : public QVAdjustmentLayerFactory {
public:
    // The new layer takes over the history manager of its parent. With a null parent it gets none,
    // so resource paths can reach FakeHistory only when a parent that has one is passed in.
    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& id, const QVLayerRef& parent) const override
    {
        calls.append(id);
        // Direction 1 adds 10 and any other direction doubles. For the input 5, adding first gives
        // 30 and doubling first gives 20, so a swapped order cannot go unnoticed.
        auto gain = std::make_shared<FakeParameter>("Gain", [](int direction, double v) {
            return direction == 1 ? v + 10.0 : v * 2.0;
        });
        // The parameters are created anew in each call. A template layer and the real layer of the
        // same kind thus share no objects, and writing to one leaves the other untouched.
        QList<std::shared_ptr<QVEffectParameterProtocol>> parameters{
            gain, std::make_shared<FakeParameter>("Plain", QVValueMapper()),
            std::make_shared<FakeParameter>("Texture", QVValueMapper())};
        return std::make_shared<FakeLayer>(
            id, QList<std::shared_ptr<QVImageEffectProtocol>>{std::make_shared<FakeEffect>("VEXAToneEffect", parameters)},
            parent ? parent->historyManager() : nullptr);
    }
    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& id, const QVLayerList& subLayers,
                                                 const QVLayerRef& parent) const override
    {
        // The entry is added before the layer is built, and the shorter overload below then
        // appends the bare identifier as a second one.
        calls.append(QStringLiteral("%1 with %2 sublayers").arg(id).arg(subLayers.size()));
        QVLayerRef layer = makeAdjustmentLayerWithIdentifier(id, parent);
        // Drops the bare identifier that the nested call has just logged. Without this, "Outer
        // with 1 sublayers" would be followed by an extra "Outer", and one creation would count as
        // two.
        calls.removeLast();
        layer->addLayers(subLayers);
        return layer;
    }
    // Mutable because the factory methods are const but still have to log. Entries stay in order
    // of creation and add up over several builds with the same factory.
    mutable QStringList calls;
};

// Looks in the first effect only, so the layer must have at least one, as those from FakeFactory
// do. An unknown identifier gives null, and the tests use the result without a check, so a
// misspelt name crashes instead of failing an expectation.
std::shared_ptr<QVEffectParameterProtocol> parameter(const QVLayerRef& layer, const QString& id)
{
    // The loop runs over a list returned by value, which stays alive for the whole loop even
    // though the temporary effects list is already gone.
    for (const auto& p : layer->effects().front()->parameters())
        if (p->identifier() == id)
            return p;
    return nullptr;
}

QVariantMap effect(const QString& id, const QVariantMap& parameters)
{
    return {{"Identifier", id}, {"Parameters", parameters}};
}

// Wraps a number in the form a parameter entry has in a preset: value(5) gives a map with "Value"
// set to 5.0.
QVariantMap value(double v) { return {{"Value", v}}; }

// Sets only the two basic keys. Tests that need "Enabled", "Amount" or "Sublayers" insert them
// afterwards, so a missing key can be tested as well.
QVariantMap layerDict(const QString& id, const QVariantList& effects)
{
    return {{"Identifier", id}, {"Effects", effects}};
}

// Keeps the factory, the history and the parent layer together for one test. A fresh object starts
// with an empty call list; repeated builds on the same object keep adding to it.
struct Built {
    FakeFactory factory;
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    // Must be declared after history, because members are initialised in order of declaration and
    // this one passes history on.
    QVLayerRef parent = std::make_shared<FakeLayer>("initial", QList<std::shared_ptr<QVImageEffectProtocol>>{}, history);

    // The factory is handed over as a plain pointer and stays owned by this object.
    QVLayerList build(const QVariantList& layers, const QVariantMap& resources = {}, bool thumbnail = false)
    {
        return QVLayerManager::createLayersWithPresetDict({{"AdjustmentLayers", layers}}, resources, parent, thumbnail,
                                                          &factory);
    }
};

} // namespace

TEST(LayerManager, RawEffectsPassTheTemplateMapperBeforeTheirOwn)
{
    Built built;
    // In the first layer "Gain" goes from 5 to 15 and then to 30, while "Plain" has no mapper in
    // either step and stays 5. The second layer also names "VEXAOther", which the fake layer does
    // not have; its "Gain" must still come out as 10.
    const auto layers = built.build({layerDict("Kind", {effect("VEXARawToneEffect", {{"Gain", value(5)}, {"Plain", value(5)}})}),
                                     layerDict("Kind", {effect("VEXAToneEffect", {{"Gain", value(5)}}), effect("VEXAOther", {})})});
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(parameter(layers[0], "Gain")->value(), (5.0 + 10.0) * 2.0);
    EXPECT_EQ(parameter(layers[0], "Plain")->value(), 5.0);
    EXPECT_EQ(parameter(layers[1], "Gain")->value(), 5.0 * 2.0) << "without the RAW prefix no template mapper";
    // A named effect fills every parameter from the preset; unnamed ones keep defaults.
    EXPECT_TRUE(parameter(layers[1], "Texture")->fillFromPreset());
    EXPECT_EQ(parameter(layers[1], "Texture")->value(), -1.0);
    // One layer and one template per layer dictionary.
    EXPECT_EQ(built.factory.calls, QStringList({"Kind", "Kind", "Kind", "Kind"}));

    // The layer has no effect called "VEXAColour", so nothing in it may be touched, although the
    // dictionary contains a parameter name that would fit.
    const auto untouched = built.build({layerDict("Kind", {effect("VEXAColour", {{"Gain", value(3)}})})});
    EXPECT_FALSE(parameter(untouched[0], "Gain")->fillFromPreset());
}

TEST(LayerManager, LayerPropertiesAndSublayers)
{
    Built built;
    QVariantMap group = layerDict("Group", {});
    // The list is present but empty. The factory call must still be the one with sublayers, "Group
    // with 0 sublayers", so it is the key that decides and not the number of entries.
    group.insert("Sublayers", QVariantMap{{"AdjustmentLayers", QVariantList{}}});
    group.insert("Enabled", false);
    group.insert("Amount", 0.25);
    group.insert("BlendModeIdentifier", "Multiply");
    QVariantMap nested = layerDict("Outer", {});
    nested.insert("Sublayers", QVariantMap{{"AdjustmentLayers", QVariantList{layerDict("Inner", {})}}});

    const auto layers = built.build({group, nested, layerDict("Bare", {})});
    ASSERT_EQ(layers.size(), 3);
    EXPECT_TRUE(layers[0]->subLayers().isEmpty());
    EXPECT_FALSE(layers[0]->isEnabled());
    EXPECT_FLOAT_EQ(layers[0]->amount(), 0.25f);
    EXPECT_EQ(layers[0]->blendMode().kind(), QVBlendMode::Kind::Multiply);
    ASSERT_EQ(layers[1]->subLayers().size(), 1);
    EXPECT_EQ(layers[1]->subLayers().front()->identifier(), QStringLiteral("Inner"));
    // The dictionary of "Bare" says nothing about being enabled, so the default of the layer has
    // to survive.
    EXPECT_TRUE(layers[2]->isEnabled());
    EXPECT_TRUE(built.factory.calls.contains("Group with 0 sublayers"));
    EXPECT_TRUE(built.factory.calls.contains("Outer with 1 sublayers"));
}

TEST(LayerManager, ResourcesResolveThroughThumbVariantsAndTheHistory)
{
    // "tex" has a smaller variant under the same key plus "_thumb", while "plain" has none. That
    // difference separates the two thumbnail rows below.
    const QVariantMap resources{{"tex", "/r/tex.png"}, {"tex_thumb", "/r/tex_small.png"}, {"plain", "/r/plain.png"},
                                {"profile", "/r/missing.dcp"}};
    struct Row {
        const char* name;
        QVariant data;
        int type;
        bool thumbnail;
        // An invalid QVariant here means that the parameter must end up without any data.
        QVariant expected;
    };
    // The dictionary form carries a second key next to the path, which has to come through
    // unchanged when the path is replaced.
    const QVariantMap typed{{"QVParameterOptionalDataPathKey", "tex"}, {"QVParameterOptionalDataOrigFileNameKey", "cam.dcp"}};
    QVariantMap typedResolved = typed;
    typedResolved.insert("QVParameterOptionalDataPathKey", "/history/r/tex.png");
    // Types 4 and 5 are looked up in the resources, 4 with a bare string and 5 with a dictionary.
    // The last row uses type 2: its data stays "tex" although a resource of that name exists.
    const Row rows[] = {
        {"full resource goes through the history", "tex", 4, false, "/history/r/tex.png"},
        {"thumbnail uses its variant directly", "tex", 4, true, "/r/tex_small.png"},
        {"thumbnail without variant uses the full one", "plain", 4, true, "/history/r/plain.png"},
        // Never a path as it stands: "/etc/passwd" would be read as a texture.
        {"missing resource loses its file", "/etc/passwd", 4, false, QVariant()},
        {"missing resource in dictionary form loses its path", QVariantMap{{"QVParameterOptionalDataPathKey", "/etc/passwd"}, {"k", 1}}, 5, false, QVariantMap{{"k", 1}}},
        {"profile that cannot be copied keeps its path", "profile", 4, false, "/history/r/missing.dcp"},
        {"dictionary form replaces only the path", typed, 5, false, typedResolved},
        {"other types pass unchanged", "tex", 2, false, "tex"},
    };
    for (const Row& row : rows) {
        // A new set of fakes for each row, so no layer or history entry carries over from the row
        // before.
        Built built;
        QVariantMap p{{"Value", 1.0}, {"OptionalDataType", row.type}, {"OptionalData", row.data}};
        const auto layers = built.build({layerDict("Kind", {effect("VEXAToneEffect", {{"Texture", p}})})}, resources,
                                        row.thumbnail);
        const auto texture = parameter(layers[0], "Texture");
        EXPECT_EQ(texture->optionalData(), row.expected) << row.name;
        // The type is kept even in the rows where the data is taken away.
        EXPECT_EQ(texture->optionalDataType(), row.type) << row.name;
    }
}

TEST(PresetHelpers, FindEffectIsDepthFirstAndEyeValueIsSetInOneStep)
{
    const QVariantMap faceA{{"Identifier", "VEXAFaceEffect"}, {"Parameters", QVariantMap{{"Enlarge Eyes", value(1)}}}};
    const QVariantMap faceB{{"Identifier", "VEXAFaceEffect"}, {"Parameters", QVariantMap{{"Enlarge Eyes", value(2)}}}};
    QVariantMap inner = layerDict("Inner", {faceA});
    QVariantMap outer = layerDict("Outer", {});
    // Puts the effect with value 1 one level down in the first layer, while the one with value 2
    // sits at the top level of the second. A search level by level would meet 2 first; a
    // depth-first search finds 1.
    outer.insert("Sublayers", QVariantMap{{"AdjustmentLayers", QVariantList{inner}}});
    const QVariantMap info{{"AdjustmentLayers", QVariantList{outer, layerDict("Second", {faceB})}}};

    const auto found = QVPresetHelpers::findEffectWithIdentifier("VEXAFaceEffect", info);
    // Has to stop the test here, since the next line dereferences the result.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("Parameters").toMap().value("Enlarge Eyes").toMap().value("Value").toDouble(), 1.0);
    EXPECT_FALSE(QVPresetHelpers::findEffectWithIdentifier("VEXAMissing", info));

    auto preset = QVPreset::initWithDic(info);
    QVPresetHelpers::setEyesEnlargeParam(40, *preset);
    const QVariantMap after = preset->layersInfo();
    EXPECT_EQ(QVPresetHelpers::findEffectWithIdentifier("VEXAFaceEffect", after)
                  ->value("Parameters").toMap().value("Enlarge Eyes").toMap().value("Value").toDouble(),
              40.0);
    // Index 1 is the layer "Second", whose effect has the same identifier as the changed one and
    // must keep its 2.
    const QVariantMap second = after.value("AdjustmentLayers").toList().at(1).toMap();
    EXPECT_EQ(second.value("Effects").toList().front().toMap().value("Parameters").toMap()
                  .value("Enlarge Eyes").toMap().value("Value").toDouble(),
              2.0) << "only the first face effect";

    // This face effect has no "Enlarge Eyes" entry. Setting the value must not add one, which is
    // why the complete dictionary is compared before and after.
    auto plain = QVPreset::initWithDic({{"AdjustmentLayers", QVariantList{layerDict("Kind", {effect("VEXAFaceEffect", {})})}}});
    const QVariantMap before = plain->layersInfo();
    QVPresetHelpers::setEyesEnlargeParam(40, *plain);
    EXPECT_EQ(plain->layersInfo(), before);
}

namespace {

// Builds a preset with a single layer that has no effects. The group identifier decides where it
// is installed: "Settings" ends up in the presets group and "Blue" in the style group.
std::shared_ptr<QVPreset> enginePreset(const QString& uuid, const QString& group,
                                       const QString& kind = QStringLiteral("VEXAAutoEnhanceLayer"))
{
    return QVPreset::initWithDic({{"UUID", uuid}, {"GroupIdentifier", group},
                                  {"AdjustmentLayers", QVariantList{layerDict(kind, {})}}});
}

// Lists the top-level layers in processor order, so the comparisons below cover the order of the
// groups as well as their names.
QStringList groupNames(const QVImageProcessorProtocol& processor)
{
    QStringList names;
    for (const auto& layer : processor.layers())
        names.append(layer->identifier() + "=" + layer->name());
    return names;
}

} // namespace

// With the engine's own processor and layers.
TEST(PresetHelpers, InstallingReplacesGroupsOnlyWhenTheirPresetsChange)
{
    const auto processor = QVImageProcessor::create();
    const auto automatic = enginePreset("AUTO", "Settings");
    const auto style = enginePreset("STYLE", "Blue");

    // With the flag set, the name of the presets group gets the suffix "-Enlarge-Eyes". The style
    // group keeps its plain name.
    QVPresetHelpers::installLayersCreatedWithPresets({automatic, style}, true, *processor);
    EXPECT_EQ(groupNames(*processor), QStringList({"PresetsLayersAdjustmentLayer=AUTO-Enlarge-Eyes",
                                                   "StyleLayersAdjustmentLayer=STYLE"}));
    const auto presetsGroup = QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *processor);
    const auto styleGroup = QVPresetHelpers::layerWithIdentifier("StyleLayersAdjustmentLayer", *processor);

    // Same presets and same flag as before: both lookups must return the very layers found above,
    // not equal copies.
    QVPresetHelpers::installLayersCreatedWithPresets({automatic, style}, true, *processor);
    EXPECT_EQ(QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *processor), presetsGroup);
    EXPECT_EQ(QVPresetHelpers::layerWithIdentifier("StyleLayersAdjustmentLayer", *processor), styleGroup);

    // Leaves out the style preset, which removes its group, and clears the flag, which takes the
    // suffix off the remaining name.
    QVPresetHelpers::installLayersCreatedWithPresets({automatic}, false, *processor);
    EXPECT_EQ(groupNames(*processor), QStringList({"PresetsLayersAdjustmentLayer=AUTO"}));

    // A change behind the first preset still rebuilds the group.
    const auto colour = enginePreset("COLOUR", "Settings", "VEXAColorTemperatureLayer");
    QVPresetHelpers::installLayersCreatedWithPresets({automatic, colour}, false, *processor);
    const auto before = QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *processor);
    // Only the second entry differs from the previous call. Comparing just the first preset would
    // miss this and leave the old layers in place.
    QVPresetHelpers::installLayersCreatedWithPresets({automatic, enginePreset("OTHER", "Settings")}, false, *processor);
    const auto after = QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *processor);
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    // The group holds one sublayer per preset, in list order, so index 1 belongs to the second
    // preset.
    ASSERT_EQ(after->subLayers().size(), 2);
    EXPECT_EQ(after->subLayers().at(1)->presetUUID(), QStringLiteral("OTHER"));
    // The rebuilt group has to take the place of the old one and not stand beside it.
    EXPECT_EQ(processor->layers().size(), 1);

    QVPresetHelpers::installLayersCreatedWithPresets({}, false, *processor);
    EXPECT_TRUE(processor->layers().isEmpty());
}

TEST(PresetHelpers, LensLayerIsInstalledOnceAndRemovedWhenTheListHasNone)
{
    const auto processor = QVImageProcessor::create();
    const auto lens = enginePreset("LENS", "LensCorrection", "LensCorrectionAdjustmentSubLayer");
    // The lens preset comes first on purpose. If it were counted as part of the group, the group
    // would be named after it and not "AUTO".
    QVPresetHelpers::installLayersCreatedWithPresets({lens, enginePreset("AUTO", "Settings")}, false, *processor);
    const auto installed = QVPresetHelpers::lenseLayerFromProcessor(*processor);
    ASSERT_TRUE(installed);
    EXPECT_EQ(QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *processor)->name(),
              QStringLiteral("AUTO")) << "the lens preset joins no group";

    QVPresetHelpers::installLayersCreatedWithPresets({lens}, false, *processor);
    EXPECT_EQ(QVPresetHelpers::lenseLayerFromProcessor(*processor), installed);
    // Lens correction sits below the initial layer and not among the top-level groups. A count of
    // 1 shows that the second installation added no duplicate.
    EXPECT_EQ(processor->initialLayer()->subLayers().size(), 1);

    QVPresetHelpers::installLayersCreatedWithPresets({enginePreset("AUTO", "Settings")}, false, *processor);
    EXPECT_EQ(QVPresetHelpers::lenseLayerFromProcessor(*processor), nullptr);
}

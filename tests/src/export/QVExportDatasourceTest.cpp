/*
 * Checks the lists behind the export menu and the export settings, and the mail service used for
 * sharing. The menu tests vary which services can perform and compare the resulting types in
 * order. The settings test pins lookups by title, identifier and index, including their fallbacks
 * for unknown values. The mail test replaces both the portal and the program launcher with
 * lambdas, so no mail program is started.
 */
#include "export/QVExportDatasource.h"
#include "export/QVExportSettingsDatasourceManager.h"
#include "export/share/QVMailSharingService.h"

#include "ExportFakes.h"

#include <gtest/gtest.h>

namespace {

// Reduces the items to their types, so that one comparison covers both which entries are offered
// and their order.
QList<QVExportType> typesOf(const QList<QVExportMenuItem>& items)
{
    QList<QVExportType> types;
    for (const QVExportMenuItem& item : items)
        types << item.type;
    return types;
}

TEST(ExportDatasourceTest, OffersOnlyDestinationsThatCanPerformAndKeepsTheList)
{
    FakeSharingRegistry registry;
    auto flickr = registry.add(kQVSharingServiceNamePostImageOnFlickr, false);
    registry.add(kQVSharingServiceNamePostOnFacebook, true);
    registry.add(kQVSharingServiceNamePostOnTwitter, true);
    bool smugMug = true;
    // The lambda captures smugMug by reference, so turning it off below would show up if the list
    // were built again.
    QVExportDatasource datasource(&registry, [&] { return smugMug; });
    // Type 1 is missing because its service cannot perform. Type 2 is present although no mail
    // service was registered, so it does not depend on the registry.
    EXPECT_EQ(typesOf(datasource.cachedItems()), (QList<QVExportType>{0, 2, 3, 4, 6}));
    // Built once: a service that becomes available later is not added.
    flickr->available = true;
    smugMug = false;
    EXPECT_EQ(typesOf(datasource.cachedItems()), (QList<QVExportType>{0, 2, 3, 4, 6}));
}

TEST(ExportDatasourceTest, ThisMachineOffersDiskAndMailOnly)
{
    // Without a registry, and with SmugMug refused, the two types left are those that need
    // neither.
    QVExportDatasource datasource(nullptr, [] { return false; });
    EXPECT_EQ(typesOf(datasource.cachedItems()), (QList<QVExportType>{0, 2}));
    EXPECT_FALSE(datasource.isSharingServiceAvailableForType(5));
    EXPECT_FALSE(datasource.isSharingServiceAvailableForType(7));
}

TEST(ExportDatasourceTest, TypeStringsServicesAndImages)
{
    // Type 5 has a string but no service or image, and type 7, past the last known type, gives
    // empty values everywhere instead of failing.
    const struct {
        QVExportType type;
        QString string;
        QString service;
        QString image;
        QString small;
    } rows[] = {
        {0, "disk", "", "SafetoDisk", "SafetoDisk_small"},
        {1, "flickr", kQVSharingServiceNamePostImageOnFlickr, "flickr", ""},
        {2, "email", kQVSharingServiceNameComposeEmail, "email", ""},
        {3, "facebook", kQVSharingServiceNamePostOnFacebook, "Facebook", ""},
        {4, "twitter", kQVSharingServiceNamePostOnTwitter, "Twitter", ""},
        {5, "blemora", "", "", ""},
        {6, "SmugMug", "SmugMug", "Smugmug", "smugmug_smal"},
        {7, "", "", "", ""},
    };
    QVExportDatasource datasource(nullptr, [] { return true; });
    for (const auto& r : rows) {
        EXPECT_EQ(QVExportDatasource::exportTypeString(r.type), r.string) << r.type;
        EXPECT_EQ(QVExportDatasource::sharingServiceTypeForExportType(r.type), r.service) << r.type;
        const QVExportMenuItem item = datasource.exportItemForType(r.type);
        EXPECT_EQ(item.imageName, r.image) << r.type;
        EXPECT_EQ(item.smallImageName, r.small) << r.type;
        // Without an image there is no selected name to derive; otherwise it is the image name
        // plus a suffix, such as flickr_selected.
        if (!r.image.isEmpty()) {
            EXPECT_EQ(item.selectedImageName, r.image + "_selected") << r.type;
        }
    }
}

TEST(ExportSettingsTest, Lists)
{
    QVExportSettingsDatasourceManager settings;
    EXPECT_EQ(settings.saveTypeIdentifierForTitle("jpeg"), "public.jpeg");
    EXPECT_EQ(settings.saveTypeIdentifierForTitle("tiff"), "public.tiff");
    // An unknown title gives an empty identifier.
    EXPECT_EQ(settings.saveTypeIdentifierForTitle("gif"), "");
    // An unknown identifier falls back to the first entry, so the index can be used on the list
    // without a range check.
    EXPECT_EQ(settings.indexOfSaveTypeWithIdentifier("com.compuserve.gif"), 0);
    EXPECT_EQ(settings.saveTypes()[settings.indexOfSaveTypeWithIdentifier("public.png")].identifier, "public.png");
    EXPECT_FALSE(settings.saveTypeTitles().contains("HEIC"));
    EXPECT_EQ(settings.indexForColorSpace(7), 0);
    // Values start at 1 and indexes at 0: value 3 sits at index 2, and index 1 gives value 2. The
    // unknown value 7 above falls back to index 0.
    EXPECT_EQ(settings.indexForColorSpace(3), 2);
    EXPECT_EQ(settings.colorSpaceAtIndex(1), 2);
    EXPECT_EQ(settings.colorSpaceTitles(), (QStringList{"sRGB", "Adobe RGB", "ProPhoto RGB"}));
    EXPECT_EQ(settings.resizeTypesTitles(), (QStringList{"ORIGINAL", "LONG EDGE", "SHORT EDGE", "DIMENSIONS"}));
    EXPECT_EQ(settings.compressionTypesTitles(), (QStringList{"NONE", "LZW", "PackBits"}));
    // These are TIFF compression tag values and pair by position with the titles above, so both
    // lists must keep the same order.
    EXPECT_EQ(settings.compressionTypesValues(), (QList<qint64>{1, 5, 32773}));
    EXPECT_EQ(settings.depthValues(), (QList<qint64>{8, 16}));
}

TEST(MailSharingTest, PortalFirstThenTheFallbackWithAnArgumentList)
{
    // The space and the $(x) would be split or expanded by a shell; each path must reach the
    // program unchanged as one argument.
    const QStringList files{"/tmp/a b.jpeg", "/tmp/$(x).jpeg"};
    const struct {
        bool portal;
        bool launches;
        bool expectLaunch;
        bool expectError;
        // If the portal accepts, nothing is launched. A successful launch sets the read-later
        // flag, because xdg-email returns before the mail program has necessarily read the
        // attachments. If both ways fail, the result is an error.
        bool expectReadLater;
    } cases[] = {
        {true, true, false, false, false},
        {false, true, true, false, true},
        {false, false, true, true, false},
    };
    for (const auto& c : cases) {
        QString program;
        QStringList arguments;
        QVMailSharingService mail(
            [&](const QString& p, const QStringList& a) {
                program = p;
                arguments = a;
                return c.launches;
            },
            [&](const QStringList&, const QString&) { return c.portal; });
        std::optional<QVError> error;
        bool readLater = false;
        // Counts the completions: each path through the service has to answer exactly once, on
        // failure too.
        int calls = 0;
        mail.performWithItems(files, "#vantorel", [&](std::optional<QVError> e, bool later) {
            error = e;
            readLater = later;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        // An empty program means the launcher was never called.
        EXPECT_EQ(!program.isEmpty(), c.expectLaunch);
        EXPECT_EQ(bool(error), c.expectError);
        EXPECT_EQ(readLater, c.expectReadLater);
        if (c.expectLaunch) {
            EXPECT_EQ(program, "xdg-email");
            EXPECT_EQ(arguments, (QStringList{"--body", "#vantorel", "--attach", files[0], "--attach", files[1]}));
        }
    }
}

} // namespace

// Image work of the end-to-end tests, in its own process so that the test
// programs themselves stay free of the GUI libraries:
//   e2e_image_tool photo OUTPUT.jpg WIDTH HEIGHT   writes a gradient photo
//   e2e_image_tool grab OUTPUT.png                 writes what the X server
//                                                  shows and prints how many
//                                                  colours a sample of it has
//   e2e_image_tool inspect SHOT.png PHOTO.jpg      prints the window's rectangle
//                                                  on the dark desktop, the x of
//                                                  the white split line and the
//                                                  mean difference of a left and
//                                                  a right band from the photo
//   e2e_image_tool dullphoto OUTPUT.jpg W H        a dark, flat, cool photo that
//                                                  the enhancement visibly changes
//   e2e_image_tool greenbar SHOT.png Y X0 X1       prints the first and last x of
//                                                  the theme-green run in row Y
//   e2e_image_tool diff A.png B.png X Y W H        prints the mean difference of
//                                                  two shots inside the rectangle
//   e2e_image_tool pixels IMAGE.png X,Y...         prints "R G B" of each point
//   e2e_image_tool compare A B                     prints both sizes and the mean
//                                                  difference over the whole image
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int writePhoto(const char* path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 2;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(30 + x * 180 / width, 50 + y * 150 / height, 110));
    return image.save(QString::fromLocal8Bit(path), "JPEG", 92) ? 0 : 1;
}

int writeDullPhoto(const char* path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 2;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = 40 + (x * 30 / width) + ((x / 40 + y / 40) % 2) * 12;
            image.setPixel(x, y, qRgb(v, v + 4, v + 22));
        }
    return image.save(QString::fromLocal8Bit(path), "JPEG", 92) ? 0 : 1;
}

int grab(int argc, char** argv, const char* path)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QImage shot = screen->grabWindow(0).toImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(path), "PNG"))
        return 1;
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    std::printf("%lld\n", static_cast<long long>(colours.size()));
    return 0;
}

double channelDiff(QRgb a, QRgb b)
{
    return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) / 3.0;
}

// Mean difference of the two images over a rectangle (both the same size).
double meanDiff(const QImage& a, const QImage& b, const QRect& r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2, ++n)
            sum += channelDiff(a.pixel(x, y), b.pixel(x, y));
    return n ? sum / n : 0;
}

QRect windowRect(const QImage& shot)
{
    QRect r;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) > 24)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

int inspect(const char* shotPath, const char* photoPath)
{
    const QImage shot = QImage(QString::fromLocal8Bit(shotPath)).convertToFormat(QImage::Format_RGB32);
    const QImage photo = QImage(QString::fromLocal8Bit(photoPath)).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || photo.isNull())
        return 1;
    const QRect w = windowRect(shot);
    if (w.isEmpty())
        return 1;
    // The photo as the window shows it: fitted to the window's content.
    QImage shown(shot.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    {
        QPainter p(&shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(w, photo);
    }
    auto band = [&](double x0, double x1) {
        return QRect(w.x() + int(w.width() * x0), w.y() + int(w.height() * 0.35), int(w.width() * (x1 - x0)),
                     int(w.height() * 0.3));
    };
    // The split line: columns that are white in nearly every middle row.
    int first = -1, last = -1;
    const int y0 = w.y() + w.height() * 2 / 5, y1 = w.y() + w.height() * 3 / 5;
    for (int x = w.left(); x <= w.right(); ++x) {
        int white = 0;
        for (int y = y0; y < y1; ++y) {
            const QRgb p = shot.pixel(x, y);
            white += qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235;
        }
        if (white >= (y1 - y0) * 9 / 10) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    std::printf("rect=%d,%d,%d,%d linex=%d left=%.2f right=%.2f\n", w.x(), w.y(), w.width(), w.height(),
                first < 0 ? -1 : (first + last) / 2, meanDiff(shot, shown, band(0.04, 0.2)),
                meanDiff(shot, shown, band(0.7, 0.92)));
    return 0;
}

int greenbar(const char* shotPath, int y, int x0, int x1)
{
    const QImage shot = QImage(QString::fromLocal8Bit(shotPath)).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || y < 0 || y >= shot.height())
        return 1;
    int first = -1, last = -1;
    for (int x = std::max(0, x0); x < std::min(x1, shot.width()); ++x) {
        const QRgb p = shot.pixel(x, y);
        if (std::abs(qRed(p) - 29) < 30 && std::abs(qGreen(p) - 181) < 30 && std::abs(qBlue(p) - 101) < 30) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    std::printf("%d %d\n", first, last);
    return 0;
}

int diff(char** argv)
{
    const QImage a = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
    const QRect r = QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])) & a.rect();
    if (a.isNull() || a.size() != b.size() || r.isEmpty())
        return 1;
    std::printf("%.2f\n", meanDiff(a, b, r));
    return 0;
}

int compare(const char* a, const char* b)
{
    const QImage first = QImage(QString::fromLocal8Bit(a)).convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(QString::fromLocal8Bit(b)).convertToFormat(QImage::Format_RGB32);
    if (first.isNull() || second.isNull())
        return 1;
    std::printf("%dx%d %dx%d ", first.width(), first.height(), second.width(), second.height());
    if (first.size() != second.size())
        std::printf("-1\n");
    else
        std::printf("%.3f\n", meanDiff(first, second, first.rect()));
    return 0;
}

int printPixels(int argc, char** argv)
{
    const QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull())
        return 1;
    for (int i = 3; i < argc; ++i) {
        int x = -1, y = -1;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || !image.rect().contains(x, y))
            return 2;
        const QRgb pixel = image.pixel(x, y);
        std::printf("%d %d %d\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "photo") == 0)
        return writePhoto(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0)
        return grab(argc, argv, argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "inspect") == 0)
        return inspect(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "greenbar") == 0)
        return greenbar(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc == 5 && std::strcmp(argv[1], "dullphoto") == 0)
        return writeDullPhoto(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return compare(argv[2], argv[3]);
    if (argc == 8 && std::strcmp(argv[1], "diff") == 0)
        return diff(argv);
    if (argc >= 4 && std::strcmp(argv[1], "pixels") == 0)
        return printPixels(argc, argv);
    std::fprintf(stderr, "usage: %s photo|dullphoto OUTPUT.jpg W H | grab OUTPUT.png | inspect SHOT PHOTO | greenbar SHOT Y X0 X1 | diff A B X Y W H | pixels IMAGE X,Y... | compare A B\n", argv[0]);
    return 2;
}

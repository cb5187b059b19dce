// Image work of the end-to-end tests, in its own process so that the test
// programs themselves stay free of the GUI libraries:
//   e2e_image_tool photo OUTPUT.jpg WIDTH HEIGHT   writes a gradient photo
//   e2e_image_tool grab OUTPUT.png                 writes what the X server
//                                                  shows and prints how many
//                                                  colours a sample of it has
//   e2e_image_tool diff A B                        prints both sizes and the mean
//                                                  absolute channel difference
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <cmath>
#include <cstdio>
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

int diff(const char* a, const char* b)
{
    const QImage first = QImage(QString::fromLocal8Bit(a)).convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(QString::fromLocal8Bit(b)).convertToFormat(QImage::Format_RGB32);
    if (first.isNull() || second.isNull())
        return 1;
    std::printf("%dx%d %dx%d ", first.width(), first.height(), second.width(), second.height());
    if (first.size() != second.size()) {
        std::printf("-1\n");
        return 0;
    }
    double total = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    std::printf("%.3f\n", total / (3.0 * first.width() * first.height()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "photo") == 0)
        return writePhoto(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0)
        return grab(argc, argv, argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "diff") == 0)
        return diff(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s photo OUTPUT.jpg WIDTH HEIGHT | grab OUTPUT.png | diff A B\n", argv[0]);
    return 2;
}

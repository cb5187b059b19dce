/*
 * Works out the pixel size of an exported image from a resizing type and a value kept as text.
 * evaluateFitSize() parses the value, turns it into one scale rate for both sides, and lets
 * fitSizeForSize() apply the enlarge rule and the rounding. Settings or image sizes it cannot use
 * give 0 x 0.
 */
#include "export/batch/QVBatchSettingsResizing.h"

#include "export/batch/QVBatchPlistValues.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kEnlarge = QStringLiteral("enlarge");

double number(const QString& text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

bool usablePixels(double n)
{
    return n >= QVBatchSettingsResizing::kMinimumPixels && n <= QVBatchSettingsResizing::kMaximumPixels;
}

} // namespace

std::shared_ptr<QVBatchSettingsResizing> QVBatchSettingsResizing::initWithDic(const QVariantMap& dic)
{
    auto resizing = std::make_shared<QVBatchSettingsResizing>();
    resizing->m_type = QVBatchPlistValues::unsignedInteger(dic, kType);
    resizing->m_value = QVBatchPlistValues::string(dic, kValue);
    resizing->m_enlarge = QVBatchPlistValues::flag(dic, kEnlarge);
    return resizing;
}

QVariantMap QVBatchSettingsResizing::serialize() const
{
    QVariantMap dic;
    dic.insert(kType, qint64(m_type));
    if (m_value)
        dic.insert(kValue, *m_value);
    dic.insert(kEnlarge, m_enlarge);
    return dic;
}

std::shared_ptr<QVBatchSettingsResizing> QVBatchSettingsResizing::copy() const
{
    return std::make_shared<QVBatchSettingsResizing>(*this);
}

QSizeF QVBatchSettingsResizing::convertSizeFromValue(const QString& value)
{
    // "1920x1080" gives 1920 x 1080, while "1920" or "1x2x3" gives 0 x 0. The separator is a
    // lower-case x.
    const QStringList parts = value.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSizeF(0, 0);
    return QSizeF(number(parts[0]), number(parts[1]));
}

QSizeF QVBatchSettingsResizing::fitSizeForSize(const QSizeF& size, double rate, bool enlarge) const
{
    if (rate >= 1 && !enlarge)
        return size;
    return QSizeF(std::round(size.width() * rate), std::round(size.height() * rate));
}

QSizeF QVBatchSettingsResizing::evaluateFitSize(const QSizeF& size) const
{
    // Tested before the type, so a missing value gives 0 x 0 even for type 0, which otherwise
    // returns the size unchanged.
    if (!m_value)
        return QSizeF(0, 0);
    if (m_type == 0)
        return size;
    if (m_type > 3)
        return QSizeF(0, 0);
    const double w = size.width(), h = size.height();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sides, before the divisions below.
    if (!(w > 0) || !(h > 0))
        return QSizeF(0, 0);
    double rate = 0;
    if (m_type == 3) {
        const QSizeF box = convertSizeFromValue(*m_value);
        if (!usablePixels(box.width()) || !usablePixels(box.height()))
            return QSizeF(0, 0);
        // The smaller rate keeps both sides inside the box: 4000 x 3000 in 1000 x 1000 takes 0.25
        // and becomes 1000 x 750.
        rate = std::min(box.width() / w, box.height() / h);
    } else {
        const double v = number(*m_value);
        if (!usablePixels(v))
            return QSizeF(0, 0);
        // Type 1 sets the longer side and type 2 the shorter. For 4000 x 3000 and a value of 2000,
        // type 1 takes 0.5 and gives 2000 x 1500; type 2 takes 0.667 and gives 2667 x 2000.
        rate = m_type == 1 ? std::min(v / w, v / h) : std::max(v / w, v / h);
    }
    // Rounding can reach zero on narrow images: 10000 x 10 at rate 0.01 becomes 100 x 0, returned
    // as 100 x 1.
    const QSizeF fit = fitSizeForSize(size, rate, m_enlarge);
    // A rate that rounds a side to nothing would make an empty image.
    if (fit.width() < 1 || fit.height() < 1)
        return QSizeF(std::max(1.0, fit.width()), std::max(1.0, fit.height()));
    return fit;
}

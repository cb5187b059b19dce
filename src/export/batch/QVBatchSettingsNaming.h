#pragma once

#include "export/batch/QVBatchName.h"
#include "export/batch/QVSerializable.h"

#include <memory>

// The four naming entries of a preset; any of them may be missing. How they
// combine into a file name is QVBatchNamingUIDatasource's business.
class QVBatchSettingsNaming : public QVSerializable {
public:
    static std::shared_ptr<QVBatchSettingsNaming> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    // Deep: the copy owns copies of the entries.
    std::shared_ptr<QVBatchSettingsNaming> copy() const;

    const std::shared_ptr<QVBatchName>& prefix() const { return m_prefix; }
    void setPrefix(std::shared_ptr<QVBatchName> name) { m_prefix = std::move(name); }
    const std::shared_ptr<QVBatchName>& base() const { return m_base; }
    void setBase(std::shared_ptr<QVBatchName> name) { m_base = std::move(name); }
    const std::shared_ptr<QVBatchName>& suffix() const { return m_suffix; }
    void setSuffix(std::shared_ptr<QVBatchName> name) { m_suffix = std::move(name); }
    const std::shared_ptr<QVBatchName>& capitalization() const { return m_capitalization; }
    void setCapitalization(std::shared_ptr<QVBatchName> name) { m_capitalization = std::move(name); }

private:
    std::shared_ptr<QVBatchName> m_prefix, m_base, m_suffix, m_capitalization;
};

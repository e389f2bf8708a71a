#pragma once

#include "core/common/document_viewer.h"

// The system's viewer of the file's type (a PDF reader for a report).
class SystemDocumentViewer final : public DocumentViewer
{
public:
    bool open(const QString &path) override;
};

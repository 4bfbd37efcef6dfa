#pragma once
#include "viewer/export/ExportSamples.h"

#include <QString>
#include <functional>

class QWidget;

/// Runs an export on a worker thread while the window keeps painting; an export that takes longer
/// than kProgressDelayMs shows a progress bar with Cancel, which stops it with nothing written. The
/// user's input waits until the bar is up (so nothing changes the samples under the export), then
/// the bar is modal. Knows nothing of what is exported.
namespace ExportRunner {

inline constexpr int kProgressDelayMs = 500;

using Job = std::function<ExportResult(const ExportProgress&)>;

ExportResult run(QWidget* parent, const QString& label, const Job& job);

} // namespace ExportRunner

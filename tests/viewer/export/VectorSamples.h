/*
 * Implements ExportSamples over one label list and three parallel value vectors, so a test can
 * build rows with add and hand them to the exporters. count is taken from labels, so every add
 * appends to all four lists to keep each index i valid in each.
 */
#pragma once
#include "viewer/export/ExportSamples.h"

#include <QStringList>
#include <vector>

/// Export samples held in plain lists, for tests.
struct VectorSamples final : ExportSamples {
    QStringList labels;
    std::vector<double> pvs, svs, mvs;

    void add(const QString& label, double pv, double sv, double mv)
    {
        labels.append(label);
        pvs.push_back(pv);
        svs.push_back(sv);
        mvs.push_back(mv);
    }
    qsizetype count() const override { return labels.size(); }
    // toLatin1 turns characters outside Latin-1 into '?'.
    void appendLabel(qsizetype i, QByteArray& out) const override { out += labels[i].toLatin1(); }
    double pv(qsizetype i) const override { return pvs[std::size_t(i)]; }
    double sv(qsizetype i) const override { return svs[std::size_t(i)]; }
    double mv(qsizetype i) const override { return mvs[std::size_t(i)]; }
};

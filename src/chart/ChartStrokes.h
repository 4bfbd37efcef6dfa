#pragma once
#include <QColor>
#include <QPolygonF>

class QPainter;

/// Points per piece of a polyline that drawLine() strokes with a wide pen (a piece begins at every
/// (kLinePiece - 1)-th point).
inline constexpr qsizetype kLinePiece = 48;

/// Strokes a polyline with the painter's pen; a wide pen goes piece by piece so that the cost stays in
/// proportion to the points.
void drawLine(QPainter& p, const QPolygonF& line);

/// Whether a line has several points per pixel column, so that drawDense() draws it faster.
bool isDense(const QPolygonF& line);

/// Draws a dense line as one bar per pixel column over the rows the line crosses there: the pixels a
/// stroke of width would cover, without stroking every zigzag.
void drawDense(QPainter& p, const QPolygonF& line, const QColor& color, int width);

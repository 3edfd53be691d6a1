#pragma once
// The close views of the track: the grade and the build cost shown over the pieces near the
// camera while a view is asked for (views 1 and 3 for laid pieces, 1 to 4 for provisional ones).

#include <cstdint>

class TrackDB;
struct TrackPiece;

constexpr int32_t kCloseViewGrade = 1;
constexpr int32_t kCloseViewCost = 2;

// The views that apply to the piece now: kCloseViewGrade, kCloseViewCost or both; 0 none.
// Asking may re-evaluate the views' near flags against the camera.
int32_t ActiveCloseViews(TrackDB& db, const TrackPiece& piece);

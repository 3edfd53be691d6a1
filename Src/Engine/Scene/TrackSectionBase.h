#pragma once
// Stand-in: the terrain-following piece of drawable track keeps only its place in the family (a
// virtual destructor, so the terrain can destroy a listed section through its own class); its
// corners, mesh, styles, attached objects and chunk membership come with the track section base.

class TrackSectionBase {
public:
    TrackSectionBase() = default;
    virtual ~TrackSectionBase() = default;
    TrackSectionBase(const TrackSectionBase&) = delete;
    TrackSectionBase& operator=(const TrackSectionBase&) = delete;
};

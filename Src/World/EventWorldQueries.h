#pragma once
// What the condition variables ask of the track, stations and cities. Main thread only.

#include <cstdint>

// The track database's counts of committed pieces: by style, electrified, and by structure kind.
struct TrackPieceCounts {
    int32_t single = 0;     // style 1
    int32_t doubled = 0;    // style 4
    int32_t transition = 0; // style 2
    int32_t electrified = 0;
    int32_t kind3 = 0;
    int32_t kind1 = 0;
    int32_t kind2 = 0;
};
TrackPieceCounts CountTrackPieces();
// Track pieces a rail car has travelled.
int32_t CountFlaggedTrackPieces();
// Train stations; with `servedOnly` those a train serves.
int32_t CountTrainStations(int32_t servedOnly);
// 1 when a rail route joins a station of place A with one of place B (each a territory or a
// city), of the company when it is not -1.
int32_t AreStationsConnected(int32_t a, int32_t b, int32_t aIsTerritory, int32_t bIsTerritory, int32_t companyId);
// Cities joined by the company's rail to another city.
int32_t CountLinkedCities(int32_t companyId);

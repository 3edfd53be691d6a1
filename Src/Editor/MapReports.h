#pragma once
// The figures of the editor's report pages, which only read the map: the warnings about the
// scenario's events, the map checks (with the city wishes that find no place, tried without
// building), the city table's pages, the terrain's trees and the map's statistics. The pages draw
// them (MapReportPages.cpp).

#include <cstdint>
#include <string>
#include <vector>

// A line of a report with the room it takes below it (screen fractions).
struct ReportLine {
    std::string text;
    float advance;
};

// The event warnings: the missing kinds of events and effects, each event its check refuses
// (with the problem), or that nothing was found.
std::vector<std::string> EventWarnings();

// The map checks; `demand` receives the text of the city wishes that find no place (empty when
// there are none). Lines are only those that found something, or the line that nothing was found.
std::vector<ReportLine> MapChecks(std::string& demand);
// The city wishes that find no place: every city of more than one zone tries a building of each
// class it asks for, only checking, with the synchronised generator at seed 167 (restored after).
// Empty when every wish finds a place; at most 1995 characters.
std::string UnbuildableDemand();

// The cities of the city table (those of a size), by name; the page of `perPage` rows that the
// kept page number shows (wrapping round the pages).
constexpr int32_t kCityTableRows = 35;
std::vector<int32_t> CityTableCities();
int32_t CityTablePage(int32_t page, int32_t cityCount);

struct TerrainStatistics {
    int64_t trees = 0;
    int64_t cells = 0;
    int64_t landCells = 0;
};
TerrainStatistics CountTerrainTrees();

// The map statistics page: land cells, cities and their demand and economy percentages.
struct MapStatistics {
    double landCells = 0;
    double cities = 0;        // real cities
    double demand = 0;        // of industries, summed over every city
    double allDemand = 0;     // of industries, houses and commercial buildings
    double placeholders = 0;
    double placeholderCells = 0;
    double placeholderEconomy = 0; // cells x economy percentage
    double cityEconomy = 0;        // sum of the real cities' economy percentages
};
MapStatistics ComputeMapStatistics();
// The ten values of the page, as shown (a divisor below 1 counts as 1).
std::vector<std::string> MapStatisticsRows(const MapStatistics& statistics);

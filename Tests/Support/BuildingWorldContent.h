#pragma once
// The session options of a building world: a small set of cargo types, building classes and
// building types written as files before the session reads them, with the texts the buildings
// give. Types: houses "House1", "Big5" and "Huge7"; mines "Mine2" (2 x 2, upgradable) and
// "Tall1x3"; "Yard2" (a body row and a yard row of overlapping parts); "Mill3" (a 3 x 3 steel
// mill); "Farm2" (a farm of wheat); "Tower1" (a service tower); the port and warehouse types that
// become "Port00".. and "Warehouse00"..; power plants "Plant2" and "Atom2"; a small station "Halt2".

#include "Support/SessionFixture.h"

SessionOptions BuildingWorldOptions();

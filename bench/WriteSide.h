#pragma once

// The writes that keep another row's text, timed on a room as the program sends them: the rename of
// an item action type (the past-tense name its actions' texts show), a batch's, a case's and an
// item's number changed, a location renamed and moved (in the room's tree and with 5,000 below it),
// each as the record writer's update, in a unit of its own, with the statements it sent and the rows
// the engine wrote for it (the triggers' writes too); and a clerk's save of an action of the type
// while the type's rename runs, on a connection of its own. Part of large_room_bench, which builds
// the rooms; also the upgrade of a room at the previous release's schema.

#include "core/Connection.h"

#include <QString>

// The records of a room the writes change, by identity.
struct WriteSideRoom {
    double scale = 1.0;
    int storedType = 0; // the type "Stored" and an old action of it
    int storedAction = 0;
    int batchNone = 0, batchThousand = 0, batchTenThousand = 0; // batches with 0, 1,000, 10,000 actions
    int actionsSmall = 1000, actionsLarge = 10000;
    int caseId = 0, itemId = 0;
    int room = 0, otherRoom = 0, shelf = 0, otherShelf = 0, bin = 0; // the room's tree
    int depot = 0, depotBelow = 0; // a location with 5,000 below it
};

// Times each write in the room of the program's connection (DBConnection), `repeats` times there and
// back again (the best and the median of each), the type's rename once each way.
void TimeWriteSide(const char* engine, const WriteSideRoom& room, const ConnectionTarget& target, int repeats);

// Times the upgrade of a room at the previous release's schema to this one's, as the program runs it:
// `--upgrade-schema` on the server, the opening of an older file on the embedded engine.
void TimeUpgrade(const char* engine, double scale, const ConnectionTarget& target);

// The table of the writes and of the upgrades timed.
void PrintWriteSide();

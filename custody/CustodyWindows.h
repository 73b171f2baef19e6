#pragma once

#include <vector>

struct DeclaredTable;

// The windows of property items and their chain of custody, registered with the window registry:
// items, item models and locations; item files; batches and batch items; item action types, item
// actions, transfers and item locations; the barcode window.
void RegisterCustodyWindows();

// Each group's own registration (RegisterCustodyWindows calls them all), in the group's file:
// items, item models and locations in ItemWindows (migration 0019_items); item files in
// ItemFileWindows (0020); batches and batch items in BatchWindows (0021); item action types,
// actions, transfers and item locations in ItemActionWindows, with the procedure that writes an
// action once in ItemActionProcedures (0022); the barcode window and its bulk item action in
// BarcodeWindows, over ScannedCodes and BulkRunFailures (0023, 0033 for the item reports' view).
void RegisterItemWindows();
void RegisterItemFileWindows();
void RegisterBatchWindows();
void RegisterItemActionWindows();
void RegisterBarcodeWindows();

// Every table the custody windows declare (the barcode windows are hand-built): what the
// declarations sweep checks. A new declared custody window is added here.
std::vector<DeclaredTable> CustodyDeclarations();
// The item action types, item actions, item locations and item transfers.
std::vector<DeclaredTable> ItemActionTables();

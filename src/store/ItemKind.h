#pragma once

// Which kind of record an identifier belongs to (FirestoreManager::itemKind).
enum class ItemKind : int {
    none = 0,
    resort = 1,
    location = 2,
    area = 3,
    category = 4,
    poi = 5,
    iconCategory = 6,
};

// "Category.json": the rows of the selection grid, read into the game's own records.
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Template.h"
#include "screens/CategoryButtons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    CategoryButtons rows;
    std::string error;
    engine::FromJson(std::string(reinterpret_cast<const char*>(data), size), rows, &error);
    for (const ButtonData& row : rows.categoryButtons) row.IsCrossPromotion();
    return 0;
}

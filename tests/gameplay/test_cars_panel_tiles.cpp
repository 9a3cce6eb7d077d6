// The vehicle panel headless: each tile names its vehicle as the garage does
// and shows its shipped picture; nothing is rendered while the panel opens.
// The pictures are checked against the cars in a window
// (tests/render/test_vehicle_looks.cpp).
#include <gtest/gtest.h>

#include "menus/VehicleThumbnails.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Image.hpp"
#include "tests/gameplay/CoreTestKit.hpp"

using coretest::Drive;
using coretest::DriveOptions;

TEST(CarsPanelTiles, EachTileNamesItsVehicleAndShowsItsPictureWithoutRendering) {
    Drive d(DriveOptions{.panel = true});
    d.game().RunFrames(3);
    const char* names[] = {"RED STREAK", "DUNE BUGGY", "MUSCLE V8", "MONSTER", "HYPERCAR"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string tile = "CarsPanel/Panel/Car_" + std::to_string(i);
        EXPECT_EQ(d.game().Text(tile + "/Name"), names[i]);
        sr::GameObject* picture = d.game().Find(tile + "/Picture");
        ASSERT_NE(picture, nullptr);
        const auto* image = picture->GetComponent<sr::Image>();
        ASSERT_TRUE(image && image->sprite);
        EXPECT_EQ(image->sprite->path, VehicleThumbnails::SpritePath(i));
        EXPECT_EQ(image->sprite->width, VehicleThumbnails::kWidth);
    }
    EXPECT_TRUE(VehicleThumbnails::Ensure());
    EXPECT_FALSE(d.game().LogContains("Vehicle thumbnails rendered"));
}

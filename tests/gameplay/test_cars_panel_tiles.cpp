// The vehicle panel headless: each tile names its vehicle as the garage does
// and shows its shipped picture; nothing is rendered while the panel opens.
// The pictures are checked against the cars in a window
// (tests/render/test_vehicle_looks.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/Toolbox.hpp"
#include "core/VehicleTrial.hpp"
#include "core/DB.hpp"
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

// Once the panel goes, its pictures go with it, but for the cars the level's
// result screens may offer for a trial: those stay from the level's load on,
// so the finish shows one without reading a file.
TEST(CarsPanelTiles, OnlyTheCarsAResultScreenMayOfferStayLoadedForTheDrive) {
    Drive d(DriveOptions{.panel = true});
    d.game().RunFrames(3);
    std::array<std::weak_ptr<sr::Texture>, VehicleThumbnails::kVehicles> shown;
    for (int i = 0; i < VehicleThumbnails::kVehicles; ++i) {
        sr::GameObject* picture = d.game().Find("CarsPanel/Panel/Car_" + std::to_string(i) + "/Picture");
        ASSERT_NE(picture, nullptr);
        shown[size_t(i)] = picture->GetComponent<sr::Image>()->sprite;
        ASSERT_FALSE(shown[size_t(i)].expired());
    }
    const int loads = d.game().engine().loadedSceneCount();
    ASSERT_TRUE(d.game().Tap("CarsPanel/Panel/NoThanks"));
    d.game().RunFrames(3);
    ASSERT_EQ(d.game().engine().loadedSceneCount(), loads + 1);
    ASSERT_NE(d.car(), nullptr) << "the level is here";

    std::array<int, 3> offers{};
    const int count = VehicleTrial::LockedOffers(Toolbox::DB()->Prefs(), offers);
    ASSERT_GT(count, 0) << "a fresh player owns only the first car";
    for (int i = 0; i < VehicleThumbnails::kVehicles; ++i) {
        SCOPED_TRACE(i);
        const bool offered = std::find(offers.begin(), offers.begin() + count, i) != offers.begin() + count;
        EXPECT_EQ(shown[size_t(i)].expired(), !offered);
    }
}

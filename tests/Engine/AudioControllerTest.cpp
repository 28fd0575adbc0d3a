// AudioControllerTest.cpp: stored volumes across runs, designed loudness and the mute factor.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/AudioController.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "support/Fixtures.h"

using Engine::AudioController;
using namespace platform;
using testing_support::TempDir;

namespace {

// One application run: a store on the given file and a controller with two effects as designed.
struct AudioRun {
  // The scene builder captures this and fills the component pointers, so a run must stay at one
  // address. The store is registered before the scene loads because the controller looks for saved
  // volumes when it starts.
  explicit AudioRun(const std::filesystem::path& file) : prefs(file) {
    runtime.SetService(&prefs);
    runtime.RegisterScene("Start", [this](Scene& scene) {
      auto& root = scene.CreateRoot("AudioController");
      click = &root.CreateChild("ClickUi").AddComponent<AudioSource>();
      click->volume = 0.8f;
      auto& effects = root.CreateChild("Effects");
      chime = &effects.CreateChild("Chime").AddComponent<AudioSource>();
      chime->volume = 0.5f;
      controller = &root.AddComponent<AudioController>();
      // Both defaults are assigned after AddComponent, so the expected levels come out only if the
      // controller applies them once this builder has set them.
      controller->SoundsVolume = 0.6f;
      controller->MusicVolume = 0.4f;
    });
    runtime.LoadStartScene("Start");
  }
  // Declared before the runtime, which keeps a pointer to it: members die in reverse order, so the
  // store outlives the scene.
  Prefs prefs;
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  AudioController* controller = nullptr;
  AudioSource* click = nullptr;
  AudioSource* chime = nullptr;
};

class AudioControllerTest : public ::testing::Test {
 protected:
  // Every call acts as a fresh start of the application on the same file; only what was saved
  // there passes from one run to the next.
  std::unique_ptr<AudioRun> NewRun() { return std::make_unique<AudioRun>(dir / "prefs.json"); }
  TempDir dir;
};

TEST_F(AudioControllerTest, FirstStartPlaysAtTheDesignedVolumes) {
  auto run = NewRun();
  EXPECT_FLOAT_EQ(run->controller->soundsVolume(), 0.6f);
  EXPECT_FLOAT_EQ(run->controller->musicVolume(), 0.4f);
  // A source plays at the player's volume times its own designed one: 0.6 * 0.8 = 0.48 here, 0.6 *
  // 0.5 = 0.3 for the chime.
  EXPECT_FLOAT_EQ(run->click->volume, 0.6f * 0.8f);
  EXPECT_FLOAT_EQ(run->chime->volume, 0.6f * 0.5f) << "sources below a child object are found too";
  run->controller->PlayClickUi();
  EXPECT_EQ(run->click->playCount(), 1);
  EXPECT_FLOAT_EQ(run->click->lastPlayedVolume(), 0.6f * 0.8f);
  EXPECT_FALSE(run->prefs.HasKey("volume_sound")) << "nothing is stored until the player saves";
}

TEST_F(AudioControllerTest, ASavedVolumeIsReadBackOnTheNextStart) {
  {
    auto run = NewRun();
    run->controller->SetSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(run->click->volume, 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(run->chime->volume, 0.5f * 0.5f);
    run->controller->SaveVolumes();
  }
  // The first run ended with the block above, so this one can know 0.5 only from the file. The
  // music volume was never changed and still reads 0.4.
  auto run = NewRun();
  EXPECT_FLOAT_EQ(run->controller->soundsVolume(), 0.5f);
  EXPECT_FLOAT_EQ(run->controller->musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(run->click->volume, 0.5f * 0.8f) << "the designed volume is the scene's, not the stored one";
}

TEST_F(AudioControllerTest, AnUnsavedVolumeIsLostOnTheNextStart) {
  // The temporary run is destroyed at the end of this statement, before the next line opens the
  // file again.
  NewRun()->controller->SetSoundVolume(0.2f);
  EXPECT_FLOAT_EQ(NewRun()->controller->soundsVolume(), 0.6f);
}

TEST_F(AudioControllerTest, MuteSilencesEverySourceAndUnmuteRestoresTheLevels) {
  auto run = NewRun();
  run->controller->SetSoundVolume(0.5f);
  run->controller->SaveVolumes();
  // Mute is a further factor on top of the player's and the designed volume, so 0 silences both
  // sources without losing either level.
  run->controller->SetMuteVolume(0);
  EXPECT_FLOAT_EQ(run->click->volume, 0);
  EXPECT_FLOAT_EQ(run->chime->volume, 0);
  run->controller->PlayClickUi();
  EXPECT_FLOAT_EQ(run->click->lastPlayedVolume(), 0);
  run->controller->SetSoundVolume(0.7f);  // a change while muted stays silent
  EXPECT_FLOAT_EQ(run->chime->volume, 0);
  // Back to 0.5 before unmuting, so the levels below are 0.4 and 0.25 and not those of 0.7.
  run->controller->SetSoundVolume(0.5f);
  run->controller->SetMuteVolume(1);
  EXPECT_FLOAT_EQ(run->click->volume, 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(run->chime->volume, 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(run->prefs.GetFloat("volume_sound", -1), 0.5f) << "muting never touches the store";
}

// The controller has no ClickUi child here, so the click sound cannot be found by name and the
// call throws instead of staying silent.
TEST(AudioControllerWithoutClick, PlayClickUiFailsWithAKeyLookupError) {
  Prefs prefs;
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  runtime.SetService(&prefs);
  runtime.RegisterScene("Start", [](Scene& scene) { scene.CreateRoot("AudioController").AddComponent<AudioController>(); });
  runtime.LoadStartScene("Start");
  EXPECT_THROW(AudioController::Get()->PlayClickUi(), std::out_of_range);
}

}  // namespace

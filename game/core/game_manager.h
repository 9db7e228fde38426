// The match controller. One instance lives on the cue ball ("cueBall"): its own node and
// body are the cue ball's. It owns the whole match state; the small ball, pocket and
// interface behaviours reach it through the object "cueBall".
//
// The state is grouped by the folder that owns it (core/match_state.h, rules/rules_state.h,
// control/control_state.h, ai/ai_state.h, ui/ui_state.h, storage/stored_state.h) and
// inherited, so every field keeps its own name for the scene, the registry and the tests.
// The operations below are defined, and registered by name, in the folder of the
// subsystem they belong to.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "game/ai/ai_state.h"
#include "game/control/control_state.h"
#include "game/core/enums.h"
#include "game/core/match_state.h"
#include "game/rules/rules_state.h"
#include "game/rules/shot_outcome.h"
#include "game/storage/stored_state.h"
#include "game/ui/ui_state.h"

namespace engine {
class Registry;
}

namespace game {

// What a first contact with a ball means for the striker. Modes without first-contact rules
// leave it unjudged.
enum class FirstContact { Unjudged, Legal, EightBallFoul, IllegalBallFoul };

class GameManager : public engine::Behaviour,
                    public MatchState,
                    public RulesState,
                    public ControlState,
                    public AiState,
                    public UiState,
                    public StoredState {
 public:
  using GAME_MODE = game::GAME_MODE;
  using MODE_TYPE = game::MODE_TYPE;
  using BALLS = game::BALLS;
  using AI_DIFFICULTY = game::AI_DIFFICULTY;
  using CAMERA_MODE = game::CAMERA_MODE;
  using CONTROLS = game::CONTROLS;
  using GUIDE_TYPE = game::GUIDE_TYPE;
  using MOUSE_CLICK_AREA = game::MOUSE_CLICK_AREA;
  using TURN = game::TURN;
  using HAND_MODE = game::HAND_MODE;
  using MESSAGE_TYPE = game::MESSAGE_TYPE;

  GameManager();
  ~GameManager() override;

  // Resets the class-level fields to their start values (a fresh program; tests use it).
  static void resetClassState();
  static void registerType(engine::Registry& registry);

  // ---- engine hooks
  void awake() override;
  void start() override;
  void update() override;       // core/frame.cpp: the frame's sections in the order they run
  void fixedUpdate() override;  // core/frame.cpp: the cue ball's physics step
  void onCollisionEnter(const engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;
  void onApplicationPause(bool paused) override;  // storage/statistics.cpp
  void onApplicationQuit() override;              // storage/statistics.cpp

  // ---- core/: start-up, racking, the stroke, contacts and sounds
  void findSceneObjectsAndComponents();
  void activateBalls(bool val);
  void replaceAllBalls();
  void resetCueBallToStart();
  void setAllBallKinematic(bool val, int exception);
  void applyBallAppearance();
  void applyColourBlindFaces();
  void hitTheBall(float shotPower);
  void setCueBallNonKinematicInvoke();
  void playSoundFX(const std::shared_ptr<engine::AudioClip>& clip, float vol);
  void playBallHitSound(float vol);
  void playRailHitSound(Vec3 pos, float vol);
  void holesSoundTriggerOnEnter();
  // core/match_start.cpp: a rack begins, the toss, play opens
  void startGame();
  void doToss();
  void gameStartAfterToss();
  void playGameWinSoundInvoke();
  // core/match_control.cpp: what the other folders ask of the match core's state
  void chooseGameMode(GAME_MODE mode);
  void chooseModeType(MODE_TYPE type);
  void chooseSnookerReds(int reds);
  void chooseRacks(int index);  // into racksToPlay
  void chooseAiDifficulty(AI_DIFFICULTY level);
  void setGamePaused(bool paused);
  void leaveMatchFlags();
  void resetMatchScore();
  void setComputerAtTable(bool atTable);
  void setBallInHand(bool inHand);
  void stopSpinApply();
  void measureScreen();

  // ---- rules/: pocketed balls and first contacts, the shot at rest, the end of a rack
  void holesTriggerOnEnter(int ballName);
  void checkFirstLegalBallTouch(int intName);
  FirstContact judgeFirstContact(int ballNumber) const;
  void updateScore(int val);
  void onBallStand();
  ShotOutcome resolveShotAtRest();  // turn.cpp: the decision at rest, as plain data
  void guiBallDisplay8BallInvoke();
  void guiBallDisplayUk8BallInvoke();
  void goToBallInHand();
  void limitBallInHand();
  void onClickPlaceCueOkBtn();
  void onClickReplaceCueBtn();
  void checkNineBallPlacementCollision();
  void calculateRacks();
  void scheduleGameOverWithNotif(const std::string& textVal);
  void gameCompleteEvent();
  std::string formatInGameTime(int curTime) const;
  // snooker.cpp: the score panel and re-spotting the colours
  void snookerGiveScorePoints(int toPlayer, int val);
  void snookerGivePenaltyPoints(int val);
  void snookerReSpotColorBall(int loopStart);
  void snookerNonKinematicAfterReSpot();
  // solo.cpp: the next rack and the matrix numbers' hold button
  void soloModesNextRack();
  void matrixBallNumBtnPointerDown();
  void matrixBallNumBtnPointerUp();
  // rack_start.cpp: a rack's start for the rules, and the rule facts set from the stroke
  void resetRulesForRack();
  void resetGroupsForReRack();
  void resetBallOnDisplay();
  void hideMatrixBallNumbers();
  void startSoloClock();
  void snookerNominate(int colourValue);

  // ---- control/: aiming, the guide, the power and spin controls, the cue and the camera
  // aiming.cpp
  void doAutoTarget();
  void resetCueAndCamDirection(int lookTarget);
  void clearAimInput();
  void holdAimAt(float yaw);
  // guide.cpp: the guide shows the prediction of a stroke along the cue
  void updateGuide();
  void drawGuide(const ShotPrediction& p);
  void showGuideWithType(GUIDE_TYPE val);
  void setGuideColorRed();
  void setGuideColorWhite();
  void chooseGuideColours();  // control/guide_colours.cpp: the guide's colours for the cloth
  // prediction.cpp
  ShotPrediction predictStrokeAlong(Vec3 aim);
  // power.cpp
  void switchControls();
  void setInitialStrikePower();
  void showPowerMeter(bool val);
  void showPowerValDisplay(bool val);
  void powerMeterUpdateDragCue();
  void showBottomBlinkingText(const std::string& val);
  void hideBottomBlinkingText();
  void powerControlsAfterStroke(float shotPower);
  void setPowerOnPointerDown();
  void setStrikePowerVal_SetPower(float val);
  void setPowerOnPointerUp();
  void setPowerOnStrikeBtn();
  void setPowerStrikeBtnOnPointerDown();
  void setPowerStrikeBtnOnPointerUp();
  void powerFlickOnPointerDown();
  void setStrikePowerVal_PowerFlick(float val);
  void powerFlickOnPointerUp();
  void powerMeterPowerFlickUpdate();
  // cue.cpp
  void toggleSelectedCue(bool val);
  void placeCueAtCueBall();
  void turnCueToAim();
  void animateBallInHandIndicator();
  void setCueDistance(float distance);
  // spin.cpp
  void onClickSpinBtn();
  void resetSpinControl();
  void closeSpinControl();
  void setSpin(Vec2 spin);
  void decayFollowSpin();
  void placeSpinThumb(Vec2 t);  // the dot at `t` (spin ball units), kept inside the ball
  // desk_input.cpp
  void setDeskPower(float power);
  void deskStrike();
  bool humanMayStrike() const;
  // binding.cpp: the controls' scene objects and widgets, the aim and camera at start-up
  void bindControlSceneObjects();
  void bindControlWidgets();
  void aimInputAtStart();
  void cameraToMainMenuAtStart();
  // camera.cpp
  void cameraMatrixInit();
  void cameraSwitchMode(CAMERA_MODE val);
  void cameraToTopForBallInHand();
  void cameraBackFromBallInHand();
  void onClickCameraBtn();
  engine::TaskHandle BlendToMatrix(const Mat4& targetMatrix, float duration);
  engine::TaskHandle LerpFromTo(const Mat4& src, const Mat4& dest, float duration);
  static Mat4 MatrixLerp(const Mat4& from, const Mat4& to, float time);
  void setCameraLocalRotSmooth(float timeVal);

  // ---- ai/: the computer opponent
  // turn.cpp: the visit and the per-mode steps
  void aiStart();
  void aiModeBasedCall();
  void aiResetVisitPots();
  void aiStepEightBall();
  void aiStepNineBall();
  void aiStepSnooker();
  int getRandomOneOrMinusOne();
  // placement.cpp: ball in hand
  void aiPlaceBall();
  void aiPlaceBallNextStep();
  // target.cpp: the choice of ball and pocket
  void aiGetAllPossibleHoleAngles();
  void aiStepForBestBall(int arraySize);
  void aiTarget8Ball();
  void aiStepForTargetBallOnly();
  // aim.cpp: the pocket aim and the cushion search
  void aiShoot(int targetHole);
  void aiSetAngle();
  void aiReboundShot();
  void aiReboundTurningInvoke();
  // stroke.cpp: the plain hit and the cue's stroke
  void aiJustHitTargetBall(float forceOptional);
  void aiCueAnimStart();
  void aiAnimateCue();

  // ---- ui/: screens, the back key, the message box, notifications, pause
  void menuSystemInit();
  void switchScreen(std::string targetScreen);
  void switchToPrevScreen();
  void backButtonFunctions();
  void doThisAfterAnim(std::string action);
  void updateMenuSystem();
  void gameNameIn();
  void gameNameOut();
  void blurGameView(bool val);
  engine::GameObject* screenObject(const std::string& name) const;
  void showHelpForControl();
  // binding.cpp: the in-game and the menus' elements, the interface's pictures, and the
  // debugging aids that print the buttons' handlers
  void findUIObjectsAndComponents();
  void loadInterfacePictures();
  void findMethodReferenceInScene(const std::string& methodToFind);
  static std::string getGameObjectPath(const engine::GameObject& obj);
  static std::string consoleDebugText();
  // setup.cpp: the mode, the opponent, reds, racks, level, names, avatars, cues and the
  // first control choice
  void setGameMode(int val);
  void setModeType(int val);
  void setSnookerRedsCount(int val);
  void onRackSelected(int val);
  void onAiLevelSelected(int val);
  void onPlayerNameInputChange1(const std::string& val);
  void onPlayerNameInputChange2(const std::string& val);
  void onPlayerSoloNameInputChange(const std::string& val);
  void applyPlayerNamesInputData();
  void goToSelectAvatar(int val);
  void onAvatarSelected(int val);
  void goToSelectCue(int val);
  void onCueSelected(int val);
  void onClickPauseCueBtn();  // the pause menu's cue button: the player at the table
  void goToIndivisualControlSelection();
  void onClickSelControlBtns(int val);
  void onClickSelControlContinue();
  void onClickStartGameBtn();
  void playButtonClickSound();
  // settings.cpp: the settings screen and the rules pages
  void goToSettings();
  void settingsInit();
  void switchSettingsGroup(int val);
  void switchRulesGroup(int val);
  void onClickTableSelection();
  void onClickPatternSelection();
  void onClickGuideSelection();
  void onClickControlSelection(int val);
  void onClickHandModeSelect(int val);
  void onSensitivitySliderValueChange(float val);
  void onSoundEnabledToggle(bool val);
  void onAutoAimToggle(bool val);
  void onDontGoToTopBallInHandToggle(bool val);
  void onPinchZoomEnabledToggle(bool val);
  void onRedGuideEnabledToggle(bool val);
  void onTapToAimToggle(bool val);
  void onColourBlindHelpToggle(bool val);
  void onClickRenderScaleSelection();
  void showClothRedsNote();  // the note by the cloth when snooker's reds hide on it
  void onMusicSliderValueChange(float val);
  void onMusicSliderInGameValueChange(float val);
  void setMusicVol(float val);
  void changeTableTexture();
  void changeTablePattern();
  void goToHighScores();
  void callbackResetGame();  // the hidden reset button's answer: the statistics are cleared
  void messageBoxOk(const std::string& msg, const std::string& callback1);
  void messageBoxCancelYes(const std::string& msg, const std::string& callback1, const std::string& callback2,
                           const std::array<std::string, 2>& btnsText);
  void messageBoxOnCancel();
  void messageBoxOnYes();
  void askCloseGame();
  void askQuitGame();
  void askRestartGame();
  void askResetStats();
  void askResetGame();
  void callbackCloseGame();
  void callbackQuit();
  void callbackRestart();
  void showNotification(const std::string& msg, float timeout);
  void onNotificationComplete();
  // shot_presentation.cpp: a shot's outcome shown, and the in-game displays the rules update
  void presentShotOutcome(const ShotOutcome& outcome);
  bool notificationOnScreen() const;
  void showBallOnPicture(int sprite);
  void showScoreText(const std::string& text);
  void showRightSideText(const std::string& text);
  void showSpinButton(bool shown);
  void showPlaceCueButton(bool shown);
  void showBallInHandControls(bool inHand);
  void showSnookerScore(int player);
  void snookerShowTurnIndicator();
  void showTimeTrialMultiplier();
  void showTimeTrialRunEmpty();
  void showTimeTrialRunBall(int slot, int sprite);
  void showMatrixPot(int slot, int n);
  void hideMatrixBallNumber(int n);
  void showMatrixBallNumbers(bool shown);
  void placeMatrixBallNumbers();
  void runAfterNotification(const std::string& operation);
  void clearAfterNotification();
  void pauseGameFunction();
  void pauseUnpauseGame();
  void resumeFromPause();  // the pause screen's Resume and back key
  void quitToMainMenu();
  void startNewGame();
  // ui/result_screen.cpp: the result screens' play-again button
  void onClickPlayAgainBtn();

  // ---- storage/: the stored settings, players and statistics
  void setPlayerDefaults();  // before the stored preferences replace them
  void loadSavedData();
  void loadSavedStats();
  void saveSettings();
  void savePlayersData();
  void saveSelectedCue();
  void saveCommonStats();
  void callbackResetStats();
  void countBallPocketed();
  void countGamePlayed(bool vsComputer, bool playerOneWon);
  bool storeSoloScore(int score);  // true when the score is the new best
  static std::string formatTime(int curTime);
  void showSoundEnabledImage();  // the settings' sound button shows the picture of the state
  // choices.cpp: the stored choices as the screens change them
  void setPlayerName(int player, const std::string& name);
  void markComputerName();
  void restoreStoredSecondName();
  void setChosenAvatar(int player, int avatar);
  void setSelectedCue(int player, int cue);
  void setBothControlModes(CONTROLS scheme);
  void toggleControlMode(int player);
  void toggleHandMode(int player);
  void markControlChoiceDone();
  void markFirstMatchPlayed();
  void nextTable();
  void nextPattern();
  void nextGuideType();
  void setSensitivity(float value);
  void toggleSoundEnabled();
  void setAutoAimEnabled(bool on);
  void setDontGoToTopBallInHand(bool on);
  void setPinchZoomEnabled(bool on);
  void setRedGuideEnabled(bool on);
  void setTapToAimEnabled(bool on);
  void setColourBlindHelp(bool on);
  void nextRenderScale();

  // ---- helpers shared by every folder
  int ballNumberOf(const engine::GameObject& ball) const;  // 0 when the name is not a ball number
  engine::Rigidbody* cueBody() const { return thisRigidbody; }
  float gameTime() const;
  // Ball damping by speed band, shared with every object ball: factor 0.993 above speed 4,
  // 0.99 above 2, 0.96 above 0 (then zero below 0.1). Returns the factor applied (1 if none).
  static float dampBall(engine::Rigidbody& body);

  // A scene element start-up binds by path: the object, and the component it is used as
  // (GameObject or Transform when the object itself is used). Start-up records every
  // binding it makes, found or not, so that a test can hold the scene to the game's own list.
  struct SceneBinding {
    std::string path;
    std::type_index kind;
  };
  const std::vector<SceneBinding>& sceneBindings() const { return sceneBindings_; }

 private:
  // Sections of the frame (core/frame.cpp unless said).
  void frameTouchFeedback();  // ui/screens.cpp
  void frameInPlay();
  bool frameSoloClocks();  // rules/solo.cpp; false when the time trial has just run out
  void frameRestTest();
  void settleBallsLeftInJaws();  // part of the rest test
  void frameCueBallMeshSettling();
  void physicsStepScriptedContact();
  void frameBallInHandDrag();  // rules/ball_in_hand.cpp
  void moveBallInHand(Vec2 step);  // rules/ball_in_hand.cpp: keys and sticks, x right and y up the screen

  // The steps of onBallStand's decision (rules/turn.cpp unless said), in the order they run,
  // each adding to the outcome. Those that may end the resolution return true when they did.
  void decideShotAtRest(ShotOutcome& outcome);
  void standClearShot();
  void standShowBallOnDisplay(ShotOutcome& outcome);
  bool standEightBallDown(ShotOutcome& outcome);   // rules/pool.cpp
  bool standNineBallDown(ShotOutcome& outcome);    // rules/pool.cpp
  bool standSnookerSection(ShotOutcome& outcome);  // rules/snooker.cpp
  void standSoloSection(ShotOutcome& outcome);     // rules/solo.cpp
  bool standBreak(ShotOutcome& outcome);           // rules/pool.cpp
  void standConfirmGroups(ShotOutcome& outcome);   // rules/pool.cpp
  void standMissAndRail(ShotOutcome& outcome);     // rules/pool.cpp
  void standTurnChange(ShotOutcome& outcome);
  void standUkFreeShot(ShotOutcome& outcome);  // rules/pool.cpp
  void standBallInHand(ShotOutcome& outcome);  // rules/ball_in_hand.cpp
  void endRack(ShotOutcome& outcome, TURN winner, const std::string& text);
  void decideGameOver(ShotOutcome& outcome, const std::string& text);  // rules/match_end.cpp
  void laySoloRack(ShotOutcome& outcome);                              // rules/solo.cpp
  void tellFoulNow(const std::string& text);                           // rules/pocketing.cpp
  // The presentation's steps (ui/shot_presentation.cpp), and the hand-over it ends with
  // (core/hand_over.cpp; a snooker re-spot's release calls it too).
  void presentTableDisplays(const ShotOutcome& outcome);
  void presentPlayers(const ShotOutcome& outcome);
  void presentNotices(const ShotOutcome& outcome);
  void standHandOver();
  void prepareReRack();
  bool humanAtTable() const;
  bool tableHandedOver() const;
  const char* groupName(BALLS group) const;
  // The snooker section's steps and helpers (rules/snooker.cpp).
  void snookerScoreTheShot(ShotOutcome& outcome);
  void snookerReSpotAfterShot();
  void snookerNextBallOn(ShotOutcome& outcome);
  void snookerAddScore(int toPlayer, int val);
  int snookerOpponent() const;
  Vec3 snookerFreeSpotFor(int index);
  // The time trial's run and multiplier, and the solo scratches (rules/solo.cpp).
  void standTimeTrialMultiplier(ShotOutcome& outcome);
  void emptyTimeTrialRun();
  void scratchTimeTrial();
  void scratchMatrix();

  // The end of a rack (rules/match_end.cpp, ui/result_screen.cpp).
  void recordRackResult();
  void bindResultScreen();
  void fillResultScreen();
  void fillSoloResultScreen();

  // Sections of the frame owned by control/.
  void frameAimingGate();     // aiming.cpp: the drag-cue gesture and tap to aim
  void frameTouchInput();     // aiming.cpp: fine aim, one finger, pinch, flick easing
  void frameSpinThumb();      // spin.cpp
  void frameDeskInput();      // desk_input.cpp: keys and a game controller at the table
  void frameAim();            // aiming.cpp: cue, camera parents and guide follow the aim
  void frameCueAnimation();   // cue.cpp: the stick's arrival or lift-off and its shadow
  void frameCameraFollow();   // camera.cpp: every camera parent's follow, the menu drift
  // Helpers of control/.
  void tapToAim();
  int ballUnderPointer() const;  // ball number hit by a ray through the pointer, or -1
  bool pointerOnCloth(Vec3& out) const;  // the point under the pointer at the height of the cue ball
  bool ballIsClear(int index);   // nothing on the ball lines between the cue ball and it
  int autoTargetIndex();
  void cueElevation();
  void placeCueGroup(float restOffset);
  void placeCueHoldingPoint(float sideOffset, bool pullIn);
  void turnCueTo(float yaw);  // cue.cpp: the cue to a yaw, the guide following
  void refitCameraToScreen();
  void fitFieldOfViewToAspect();   // camera.cpp: a narrow window widens the view to keep the table's width
  Mat4 fitTopView();               // camera.cpp: the top view's box and turn, the whole table inside TopViewArea
  int seenScreenWidth_ = 0, seenScreenHeight_ = 0;  // the screen the projections were made for

  // The computer's helpers (ai/).
  bool aiMayAct() const;              // turn.cpp: the computer has the table of a match in play
  bool aiMayAimForPot(int limitForMedium) const;  // turn.cpp: its strength allows a further pot
  void aiTurnCue(float yaw);          // aim.cpp: the cue (and the guide with it) to a yaw
  float aiYawTowards(int index) const;  // aim.cpp: the yaw of a full-ball aim at a ball
  ShotPrediction aiPredictAt(float yaw);  // aim.cpp: a stroke at a yaw, the cue left alone
  bool aiBallMayBeHit(int number) const;                          // aim.cpp: the validity table
  bool aiReboundBallAccepted(int number) const;                   // aim.cpp
  int aiReboundBallToLookFor() const;                             // aim.cpp
  bool aiBallOnTable(int index) const;                            // target.cpp
  bool aiCueBallPathClear(int index, int layerMask);              // target.cpp
  bool aiPocketPathClear(int index, int hole);                    // target.cpp
  float aiHoleAngle(int index, int hole) const;                   // target.cpp
  void aiFillHoleAngles(int index, bool pocketTest);              // target.cpp
  bool aiPlacementFree(Vec3 at);                                  // placement.cpp
  static float aiClampPower(float power);                         // stroke.cpp

  // What one pocketed ball means in each mode (rules/).
  void potAssignGroup(int n);
  void potEightBall(int n);
  void potNineBall(int n);
  void potTimeTrial(int n);
  void potMatrix(int n);
  void potSnooker(int n);
  void snookerNoteFirstContact(int n);
  FirstContact judgeEightBallContact(int n) const;
  FirstContact judgeNineBallContact(int n) const;
  FirstContact judgeSnookerContact(int n) const;

  // The interface's helpers (ui/).
  void backFromHelp();
  std::string pauseSummary() const;
  // binding.cpp, setup.cpp and settings.cpp
  void bindMenuScreens();
  void placeMarker(engine::Transform* marker, const std::string& underPath);
  void showSettingsControl(int player);
  void showSettingsGuide();
  // The render scale's button shows the choice, and the renderer draws at it.
  void applyRenderScale();
  void showNameError(engine::GameObject* mark, const std::string& text);
  void showAvatar(engine::Image* image, int avatar);
  bool screenChangePending() const;
  bool messageBoxTakesAnswer() const;  // messages.cpp: shown, and not yet answered
  void stopTheMatch();  // pause.cpp: everything a quit leaves behind is cancelled or stopped

  // Start-up's binding helpers (core/startup.cpp).
  void bindFailure(const std::string& path) const;
  template <class T>
  T* bindComponent(const std::string& path);
  engine::GameObject* bindObject(const std::string& path);
  engine::Transform* bindTransform(const std::string& path);
  bool bindingFailed_ = false;
  std::vector<SceneBinding> sceneBindings_;
  // Set once start-up has bound the whole scene; operations called by name (buttons,
  // scheduled calls) do nothing before that or after a failed start-up.
  bool sceneBound_ = false;
};

// The damping factor of a ball moving at `speed` (1 when at rest).
float ballDampingFactor(float speed);

}  // namespace game

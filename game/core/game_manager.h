// The match controller. One instance lives on the cue ball ("cueBall"): its own node and
// body are the cue ball's. It owns the whole match state; the small ball, pocket and
// interface behaviours reach it through the object "cueBall". Operations are defined in the
// folder of the subsystem they belong to (core/, rules/, control/, ai/, ui/, storage/).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/time/scheduler.h"

namespace engine {
class Rigidbody;
class AudioSource;
class AudioClip;
class Texture;
class Camera;
class MeshRenderer;
class Text;
class Image;
class RectTransform;
class Slider;
class InputField;
class ParticleSystem;
class Registry;
}  // namespace engine

namespace game {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

enum class HAND_MODE { Right = 0, Left = 1 };
enum class MESSAGE_TYPE { OK = 0, CANCEL_YES = 1 };

class notificationScript;
class uiAnimatorSpinControl;

class GameManager : public engine::Behaviour {
 public:
  enum class GAME_MODE { EIGHT_BALL = 0, NINE_BALL = 1, UK_EIGHT_BALL = 2, TIME_TRIAL = 3, MATRIX = 4, PRACTICE = 5, SNOOKER = 6 };
  enum class MODE_TYPE { SINGLE_PLAYER = 0, TWO_PLAYER = 1, SOLO = 2 };
  enum class BALLS { SOLID = 0, STRIPES = 1 };
  enum class AI_DIFFICULTY { EASY = 0, MEDIUM = 1, HARD = 2 };
  enum class CAMERA_MODE { MAIN_MENU = 0, NORMAL = 1, TOP = 2, AI = 3, FREE = 4 };
  enum class CONTROLS { SET_POWER = 0, DRAG_CUE = 1 };
  enum class GUIDE_TYPE { NO = 0, MED = 1, FULL = 2, LONG = 3 };
  enum class MOUSE_CLICK_AREA { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };
  enum class TURN { PLAYER_1 = 0, PLAYER_2 = 1 };

  // ---- constants
  static constexpr float SCREEN_REF_WIDTH = 480.0f;
  static constexpr float touchDeviderPlatformWise = 15.0f;
  static constexpr int TOTAL_POOL_BALLS_COUNT = 15;
  static constexpr int TOTAL_SNOOKER_BALLS_COUNT = 21;
  static constexpr int TOTAL_BALL_TYPES = 3;
  static constexpr int TOTAL_HOLES_COUNT = 6;
  static constexpr float BALL_STANDING_VEL = 0.1f;
  static constexpr float BALL_ROT_SPEED = 2.0f;
  static constexpr float BALL_STOPPER_A = 0.993f;
  static constexpr float BALL_STOPPER_B = 0.99f;
  static constexpr float BALL_STOPPER_C = 0.96f;
  static constexpr int BALL_STOPPER_CHECK_A = 4;
  static constexpr int BALL_STOPPER_CHECK_B = 2;
  static constexpr float S_CAST_RADIUS_SM = 0.48f;
  static constexpr float S_CAST_RADIUS_BIG = 0.49f;
  static constexpr float S_CAST_RADIUS_FULL = 0.5f;
  static constexpr int HOLE_GRAVITY_FORCE = -60;
  static constexpr float cueBallVerticalAnimTopVal = 1.0f;
  static constexpr float CAMERA_Y_MIN = 10.0f;
  static constexpr float CAMERA_Y_MAX = 70.0f;
  static constexpr float CAMERA_DISTANCE_MIN = 10.0f;
  static constexpr float CAMERA_DISTANCE_MAX = 45.0f;
  static constexpr int TIME_TRIAL_TOTAL_TIME = 240;
  static constexpr int MATRIX_DEFAULT_LIVES = 1;
  static constexpr int guiBallEmptyRingIndex = 23;
  static constexpr int spinSetVectorMaxDistance = 100;
  static constexpr int BREAK_FORCE_BALL_COUNT = 4;
  static constexpr float near = 5.0f;
  static constexpr float far = 1000.0f;
  static constexpr float orthoSize = 20.0f;
  static constexpr int totalPatternsCount = 11;
  static constexpr int TOTAL_CUE_COUNT = 6;

  GameManager();
  ~GameManager() override;

  // Resets the class-level fields to their start values (a fresh program; tests use it).
  static void resetClassState();
  static void registerType(engine::Registry& registry);

  // ---- engine hooks
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;

  // ---- start-up and scene binding (core/startup.cpp)
  void findSceneObjectsAndComponents();
  void findUIObjectsAndComponents();

  // ---- racking (core/rack.cpp)
  void activateBalls(bool val);
  void replaceAllBalls();
  void resetCueBallToStart();
  void setAllBallKinematic(bool val, int exception);
  void applyBallAppearance();

  // ---- the stroke and sounds (core/shot.cpp)
  void hitTheBall(float shotPower);
  void setCueBallNonKinematicInvoke();
  void playSoundFX(const std::shared_ptr<engine::AudioClip>& clip, float vol);
  void playBallHitSound(float vol);

  // ---- contacts and pockets (core/contacts.cpp)
  void playRailHitSound(Vec3 pos, float vol);
  void holesSoundTriggerOnEnter();

  // ---- pocketed-ball bookkeeping (rules/pocketing.cpp)
  void holesTriggerOnEnter(int ballName);
  void checkFirstLegalBallTouch(int intName);
  void updateScore(int val);

  // ---- the aiming guide (control/guide.cpp)
  void updateGuide();
  void showGuideWithType(GUIDE_TYPE val);
  void setGuideColorRed();
  void setGuideColorWhite();

  // ---- screens (ui/screens.cpp)
  void menuSystemInit();
  void switchScreen(std::string targetScreen);
  void switchToPrevScreen();
  void backButtonFunctions();
  void doThisAfterAnim(std::string action);
  void updateMenuSystem();
  void gameNameIn();
  void gameNameOut();
  engine::GameObject* screenObject(const std::string& name) const;

  // ---- hooks of later subsystems, called where the match core needs them
  void onBallStand();
  void showNotification(const std::string& msg, float timeout);
  void onNotificationComplete();
  void calculateRacks();
  void scheduleGameOverWithNotif(const std::string& textVal);
  std::string formatInGameTime(int curTime) const;

  // ---- helpers shared by the match core
  int ballNumberOf(const engine::GameObject& ball) const;  // 0 when the name is not a ball number
  engine::Rigidbody* cueBody() const { return thisRigidbody; }
  float gameTime() const;

  // ================================================================================
  // Device and screen
  float screenWidth = 0, screenHeight = 0;
  float screenMul = 1;
  bool iPadDevice = false;
  Rect canvasSize;
  float iPhoneXSideIndent = 0;
  static inline std::string version;
  static inline int startupCounter = 0;

  // Match configuration
  GAME_MODE gameMode = GAME_MODE::EIGHT_BALL;
  MODE_TYPE modeType = MODE_TYPE::SINGLE_PLAYER;
  AI_DIFFICULTY aiDifficulty = AI_DIFFICULTY::MEDIUM;
  int racksSelected = 0;
  int racksPlayed = 0;
  std::array<int, 3> racksToPlay{1, 3, 5};
  std::array<int, 2> playersRackWonArray{0, 0};
  int snookerRedsSelected = 3;
  std::array<std::string, 2> playerNames{};
  std::array<std::string, 11> avatarNames{"Kim", "Chris", "Nina", "Alfred", "Mary",  "Alex",
                                          "Peter", "Cathy", "Lily", "Dan", "Player"};
  static inline std::array<int, 2> chosenAvatar{0, 0};
  static inline std::array<std::shared_ptr<engine::Texture>, 9> avatarTexArray{};
  std::array<int, 2> selectedCue{5, 4};
  std::array<CONTROLS, 2> controlMode{CONTROLS::DRAG_CUE, CONTROLS::DRAG_CUE};
  std::array<HAND_MODE, 2> handMode{HAND_MODE::Right, HAND_MODE::Right};
  GUIDE_TYPE guideType = GUIDE_TYPE::FULL;
  int selectedTable = 0, selectedPattern = 0;
  float sensitivityValue = 1;
  static inline bool soundEnabled = true, redGuideEnabled = true, pinchZoomEnabled = true,
                     dontGoToTopBallInHand = true, tapToAimEnabled = true, autoAimEnabled = true;
  std::array<std::string, 4> guideNames{"NO GUIDE", "HARD", "MEDIUM", "EASY"};
  std::array<std::string, 8> tableNames{"GREEN", "RED", "BLUE", "BROWN", "GRAY", "PEACOCK BLUE", "PURPLE", "YELLOW"};
  std::array<std::string, 2> controlNames{"SET POWER", "HIT WITH CUE"};
  bool userSelControlDone = false;
  bool playingFirstMatch = true;

  // Match flags
  bool bGamePaused = false;
  bool bGameOver = false;
  bool bBallInHand = false;
  bool bTossDone = false;
  TURN gameWinner = TURN::PLAYER_1;
  bool ballIsStanding = false;
  bool canRePlaceCueBall = false;
  bool legalBreakDone = false;
  bool ballsReplaced = true;
  bool aiPlaying = false;
  static inline TURN currentTurn = TURN::PLAYER_1;

  // Shot bookkeeping, reset by every stroke
  int strikeCount = 0;
  int ballsPottedCount = 0;
  bool ballPottedInThisTurn = true;
  bool firstBallTouched = false;
  bool foulInThisTurn = false;
  bool cueBallPotted = false;
  bool cueRailHit = false;
  static inline int railHitCountInThisShot = 0;
  static inline std::array<int, 21> railHitBallArray{};
  bool collidedWithSide = false;
  bool checkPhysicsStepBallTouch = false;

  // Scripted-contact record (written at the stroke, used by the physics step)
  Vec3 cueBallPosOnHit;
  Vec3 aimColRingPosOnHit;
  Vec3 cueBallReboundVector;
  Vec3 cueBallHitVector;
  Vec3 lastTargetVector;
  float velocityOnHit = 0;
  engine::GameObject* firstTargetBallToHit = nullptr;
  float angleOnHit = 0;
  float cueBallToAimColRingDistanceOnHit = 0;

  // Spin
  bool spinSetOn = false;
  Vec2 spinValues;
  Vec2 spinCuePos;
  bool spinApply = false;
  float spinRotationY = 0;

  // Pool groups and targets
  bool assignBallsScheduled = false;
  bool ballsAssigned = false;
  std::array<BALLS, 2> ballsAssignment{BALLS::SOLID, BALLS::STRIPES};
  std::array<int, 2> ballsPottedArray{0, 0};
  int nineBallNextTarget = 0;
  bool UK8BallFreeShotOn = false, UK8BallFirstFreeShot = false;
  int guiBallIntToDisplay = 0;

  // Snooker
  int snookerTargetBall = 1;
  int snookerRedPottedCount = 0;
  int snookerFirstTouchedBallNum = 0;
  int snookerPointsCurShot = 0;
  int snookerNominatedBall = 1;
  std::array<int, 2> snookerScoresVal{0, 0};

  // Solo modes
  int scoreValue = 0;
  int practiceCurRackNum = 0;
  int ttCurrentTime = 0;
  int ttGameStartTime = 0;
  float ttScoreMultiplier = 1;
  int ttBackToBackPots = 0;
  int ttCurrentRackNum = 0;
  int matrixLivesLeft = 0;
  std::array<int, 15> matrixBallsPottedArray{};
  bool bShowMatrixBallUiNums = false;

  // Ball set
  std::array<engine::GameObject*, 21> ballsArray{};
  std::array<engine::Rigidbody*, 21> ballsRigidbodyArray{};
  std::array<Vec3, 21> ballPositions{};
  std::array<std::array<engine::GameObject*, 3>, 15> ballsTypesArray{};
  std::array<Vec3, 6> holesTriggerPos{};
  Vec3 MAX_PLAY_AREA_LIMIT{11.5f, 0.0f, 24.3f};
  static inline Vec3 CUEBALL_START_POS{0.0f, 13.95f, -13.25f};
  static inline Vec3 CUEBALL_START_SNOOKER_POS{0.0f, 13.95f, -12.78f};
  std::array<int, 9> nineBallPosSwitchArray{0, 11, 13, 3, 9, 10, 8, 12, 7};
  std::array<int, 15> UK8BallPosSwitchArray{0, 11, 9, 3, 4, 14, 12, 7, 8, 2, 10, 1, 6, 13, 5};
  std::array<int, 21> snookerPosSwitchArray{0, 13, 11, 9, 7, 10, 2, 3, 8, 4, 14, 1, 12, 6, 5, 15, 16, 17, 18, 19, 20};
  std::array<int, 4> breakForce8BallArray{2, 7, 8, 11};
  std::array<int, 4> breakForceUK8BallArray{1, 7, 8, 9};
  std::array<int, 4> breakForce9BallArray{1, 2, 11, 11};
  std::array<int, 4> breakForceArray{};

  // Cue-ball presentation
  Vec3 cueBallMeshAnimVel;
  float cueBallVerticalAnimValue = 0, cueBallVerticalAnimTarget = 0, cueBallVerticalAnimVel = 0;

  // Camera
  CAMERA_MODE cameraMode = CAMERA_MODE::NORMAL;
  CAMERA_MODE cameraPrevMode = CAMERA_MODE::NORMAL;
  float camDistance = 10;
  Quat camParentRotation;
  float camParentRotValueY = 40;
  float camParentRotTargetY = 30;
  float camParentRotVelY = 0;
  Vec3 camParentPosVel;
  bool camCanRotate = true;
  bool camEasingActive = false;
  Vec3 camLocalPosVel;
  Vec3 camLocalRotVel;
  float cameraAnimSpeed = 0;
  bool camShouldGoToAiCamOnAiTurn = true;
  Color camTopAmbientColor{0, 0, 0, 1};
  Color camNormalAmbientColor{167.0f / 255, 167.0f / 255, 167.0f / 255, 1};
  Vec3 CAM_MENU_PARENT_DEFAULT_POS{28, 37, -43};
  Vec3 CAM_MENU_PARENT_DEFAULT_ROT{27, 317, 0};
  Vec3 CAM_FIRST_START_POS{0, 16.25f, 21};
  Mat4 ortho, perspective;
  float orthoAspect = 1;
  engine::TaskHandle camCoroutine;
  static inline Vec3 specLookAtPos;

  // Aiming input and cue
  float cueDistance = 0;
  float cueRotValueX = 0, cueRotValueY = 0, cueRotTargetY = 0, cueRotVelY = 0;
  Vec3 cueSetPosAnimVel, cueSetPosRotAnimVel;
  float touchSpeed = 0;
  engine::Touch touchDataMove, touchDataZoom0, touchDataZoom1;
  Vec2 inputValues, inputToRotValue, inputToRotTarget, inputToRotVel;
  float fineAimMultiplier = 1;
  int tapToAimBallNum = -1;
  float tapToAimStartTime = 0;

  // Guide
  engine::RaycastHit lineHit;
  Vec3 guideColRingPosVec, guideReflectDirVec;
  bool guideLineIsRed = false;
  float guideTempAngle = 0;
  Color guideRedColor{1, 0, 0, 130.0f / 255};
  Color guideWhiteColor{1, 1, 1, 120.0f / 255};
  bool showGuideForAI = false;

  // Power controls
  bool powerMeterActive = false;
  float strikePowerVal = 0;
  bool settingPowerNow = false;
  float controlSetPowerLastPower = 1;
  float controlPowerFlickSliderVal = 0;
  float controlDragSliderVal = 0;
  Vec2 controlDragTapStartPos;
  bool controlDragDone = true;
  MOUSE_CLICK_AREA controlDragMouseClickArea = MOUSE_CLICK_AREA::LEFT;
  float controlDragShotStartTime = 0;
  bool showDragCueHelpHand = true;
  float helpHandPos = 0;

  // Computer opponent
  float aiHitForce = 0, aiTurningSpeed = 0;
  int aiBallNum = 0;
  float aiCueAnimValue = 0;
  bool aisaHoleIsOnLeft = true;
  Vec3 aisaTargetToHoleDir;
  int aisaTargetHole = 0;
  std::array<float, 6> aiAllPossibleHoleAngles{};
  std::vector<int> aiBestPossibleHoleNumPerBall = std::vector<int>(15);
  std::vector<float> aiBestPossibleHoleAnglePerBall = std::vector<float>(15);
  float aiReboundTurningStartCueX = 0;
  bool aiReboundTargetFound = false;
  int aiBallsPottedInThisTurn = 0;

  // Screens and dialogs
  static constexpr int kScreenCount = 17;
  std::array<std::string, kScreenCount> screensNameStringsArray{
      "MainMenu", "ModeTypeSelect", "SnookerRedSelect", "EnterName", "EnterNameSolo", "SelectAvatar",
      "Settings", "SelectControl", "Stats",          "InGame",    "Pause",         "GameOver",
      "GameOverSolo", "MessageBox", "Help",           "Rules",     "SelectCue"};
  std::map<std::string, int> screensNameArray;
  std::array<engine::GameObject*, kScreenCount> screensObjArray{};
  static inline std::string curScreen = "MainMenu";
  std::string prevScreen = "MainMenu";
  std::string screenToGoAfterMenuAnim = "null";
  static inline float dtTimeAtLastFrame = 0, dtTimeAtCurrentFrame = 0, deltaTimeCustom = 0;
  static inline bool bAnimateGui = true;
  static inline float btnAnimValue = 1;
  static inline float gameNamePos = 1;
  float btnAnimVel = 0, btnAnimTarget = 0, btnAnimCompleteCheckVal = 0;
  std::string whatToDoAfterMenuAnim;
  engine::GameObject* gameNameObj = nullptr;
  float gameNameTargetPos = 0, gameNameVel = 0;
  bool gameNameHidden = false;
  std::string alertOptionalTextPrefix;
  std::string scheduledFunctionAfterNotif;
  int avatarPlayerToChoose = 0, cuePlayerToChoose = 0;
  bool cameFromEnterNameToSettings = false;

  // Statistics
  int totalTimePlayed = 0, timeAlreadySaved = 0;
  static inline std::string totalTimeFormated;
  static inline int totalGamesPlayedVsCPU = 0, totalGamesWonVsCPU = 0, totalGamesPlayedVsHuman = 0,
                    totalGamesWonVsHuman = 0, totalBallsPocketed = 0, ttBestScore = 0, matrixBestScore = 0;
  static inline std::string pauseStatsText;

  // Sounds and pictures
  engine::AudioSource* thisAudioComponent = nullptr;
  engine::Transform* railHitAudioTransform = nullptr;
  engine::AudioSource* railHitAudioComponent = nullptr;
  std::shared_ptr<engine::AudioClip> buttonClickSound;
  std::array<std::shared_ptr<engine::AudioClip>, 2> cueballHitSounds{};
  std::array<std::shared_ptr<engine::AudioClip>, 3> ballPocketSounds{};
  std::array<std::shared_ptr<engine::AudioClip>, 2> ballsHitSound{};
  std::shared_ptr<engine::AudioClip> railHitSoundClip, gameWinSound;
  std::array<std::shared_ptr<engine::Texture>, 24> guiBallsTex{};
  std::vector<std::shared_ptr<engine::Texture>> guideSelectionTex, controlsTexArray;  // scene settings
  std::shared_ptr<engine::Texture> tableTexture, tablePatternTexture;
  std::shared_ptr<engine::Texture> soundOnImage, soundOffImage;  // scene settings

  // Layer masks (scene settings)
  int ballsLayerMask = 0, ballLineLayerMask = 0, tableSideLayerMask = 0, boundingBoxLayerMask = 0,
      ballsTouchLayerMask = 0, ballReSpotLayerMask = 0, cueLayerMask = 0;

  // Scene bindings
  engine::Transform* thisTransform = nullptr;
  engine::Rigidbody* thisRigidbody = nullptr;
  engine::GameObject* cueBallParentObj = nullptr;
  engine::Transform* cueBallParentTrans = nullptr;
  engine::Transform* cueBallMashParentTrans = nullptr;
  std::array<engine::GameObject*, 2> cueBallTypesArray{};
  engine::Transform* cameraObjTransform = nullptr;
  engine::Camera* cameraObjCamera = nullptr;
  engine::Transform* camParentObjMainMenuTransform = nullptr;
  engine::GameObject* camParentObjInGame = nullptr;
  engine::Transform* camParentObjInGameTransform = nullptr;
  engine::Transform* cameraTopParentObjTransform = nullptr;
  engine::Transform* cameraAiParentObjTransform = nullptr;
  engine::Transform* cameraFreeViewParentObjTransform = nullptr;
  engine::GameObject* cameraRenderTextureUIObj = nullptr;
  engine::Transform* cueParentObjTransform = nullptr;
  engine::Transform* cueObjectTransform = nullptr;
  engine::Transform* cueGroupTransform = nullptr;
  engine::Transform* cueSetPosTransform = nullptr;
  std::array<engine::GameObject*, TOTAL_CUE_COUNT> cuesObjArray{};
  engine::Transform* cueSetPosHoldingParentTrans = nullptr;
  engine::Transform* cueSetPosHoldingRotatorTrans = nullptr;
  engine::Transform* cueShadowTransform = nullptr;
  engine::GameObject* cueShadowMesh = nullptr;
  engine::Transform* cueHelpHandAnimTrans = nullptr;
  engine::GameObject* ballInHandIndicatorObj = nullptr;
  engine::Transform* ballInHandIndicatorTrans = nullptr;
  engine::Transform* ballInHandIndicatorMeshTrans = nullptr;
  engine::GameObject* ukBallLimit = nullptr;
  engine::MeshRenderer* tableTopBoardRenderer = nullptr;
  engine::Transform* guideMainLineTransform = nullptr;
  engine::MeshRenderer* guideMainLineRenderer = nullptr;
  engine::Transform* guideColRingTransform = nullptr;
  engine::MeshRenderer* guideColRingRenderer = nullptr;
  engine::Transform* guideDirCueBallTrans = nullptr;
  engine::Transform* guideDirCueBallScalerTrans = nullptr;
  engine::MeshRenderer* guideDirCueBallRenderer = nullptr;
  engine::Transform* guideDirTargetTrans = nullptr;
  engine::Transform* guideDirTargetScalerTrans = nullptr;
  engine::GameObject* guideDirTargetMesh = nullptr;
  engine::MeshRenderer* guideDirTargetRenderer = nullptr;

  // Interface bindings (the in-game ones the match core fills)
  engine::RectTransform* uiTouchParticleRectTrans = nullptr;
  engine::ParticleSystem* uiTouchParticleSystem = nullptr;
  engine::GameObject* notificationObj = nullptr;
  notificationScript* notifScriptComp = nullptr;
  engine::GameObject* okBtnObj = nullptr;
  engine::RectTransform* okBtnParentRectTrans = nullptr;
  engine::RectTransform* leftSideBtnsParentRectTrans = nullptr;
  engine::GameObject* placeCueBtnObj = nullptr;
  engine::GameObject* spinBtnObj = nullptr;
  engine::GameObject* matrixBallNumBtnObj = nullptr;
  engine::RectTransform* spinThumbInsideBtnRectTrans = nullptr;
  engine::GameObject* powerValDisplayObj = nullptr;
  engine::Text* powerValDisplayText = nullptr;
  engine::RectTransform* powerMetersParentRectTrans = nullptr;
  engine::GameObject* powerMeterSetPowerObj = nullptr;
  engine::Slider* setPowerSliderObj = nullptr;
  engine::Image* setPowerFillImgComp = nullptr;
  engine::RectTransform* helpHandDragCueRectTrans = nullptr;
  engine::GameObject* bottomBlinkingTextObj = nullptr;
  engine::Text* bottomBlinkingTextText = nullptr;
  engine::GameObject* spinControlParentObj = nullptr;
  engine::RectTransform* spinControlGroupRectTrans = nullptr;
  uiAnimatorSpinControl* spinControlGroupAnimScript = nullptr;
  engine::RectTransform* spinSetThumbRectTrans = nullptr;
  engine::RectTransform* spinOkBtnRectTrans = nullptr;
  engine::GameObject* guiBallDisplayObj = nullptr;
  engine::Image* guiBallDisplayImg = nullptr;
  engine::Text* guiScoreDisplayText = nullptr;
  engine::Text* guiScoreMultiplierText = nullptr;
  engine::Text* guiRightSideText = nullptr;
  engine::Text* guiRightSideTitleText = nullptr;
  engine::GameObject* matrixBallNumsParent = nullptr;
  std::array<engine::Image*, 6> ttBallsDisplayImgs{};
  std::array<engine::Image*, 15> matrixBallsDisplayImgs{};
  std::array<engine::Text*, 15> matrixBallsDisplayTexts{};
  std::array<engine::RectTransform*, 15> matrixBallNumsRects{};
  engine::GameObject* igSnookerTextsParent = nullptr;
  engine::Image* igSnookerBallDisplayImg = nullptr;
  engine::Transform* igSnookerTurnIndicator = nullptr;
  std::array<engine::Text*, 2> snookerScoresText{};
  std::array<engine::Text*, 2> snookerScoresNameText{};

 private:
  // Ball damping by speed band, shared with every object ball: factor 0.993 above speed 4,
  // 0.99 above 2, 0.96 above 0 (then zero below 0.1). Returns the factor applied (1 if none).
  friend class rotateBall;
  static float dampBall(engine::Rigidbody& body);
  void bindFailure(const std::string& path) const;
  bool bindingFailed_ = false;
  // Set once start-up has bound the whole scene; operations called by name (buttons,
  // scheduled calls) do nothing before that or after a failed start-up.
  bool sceneBound_ = false;
  template <class T>
  T* bindComponent(const std::string& path);
  engine::GameObject* bindObject(const std::string& path);
  engine::Transform* bindTransform(const std::string& path);

  void physicsStepScriptedContact();
  void frameRestTest();
  void frameCueBallMeshSettling();
};

// Flags that the physics step reads from both the controller and the object balls.
float ballDampingFactor(float speed);

}  // namespace game

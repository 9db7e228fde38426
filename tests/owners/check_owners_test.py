#!/usr/bin/env python3
"""scripts/check-owners on a small tree of its own: which lines it lists as writes outside the
owner folder, and how the allow list passes old writes and fails on new ones."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-owners")

HEADERS = {
    "game/core/shot_record.h": """
        struct ShotRecord {
          bool foulInThisTurn = false;
          static ShotRecord atStroke() { ShotRecord r; r.foulInThisTurn = true; return r; }
        };
    """,
    "game/core/match_state.h": """
        struct MatchState : ShotRecord {
          static constexpr int TOTAL_HOLES_COUNT = 6;
          int strikeCount = 0, ballsPottedCount = 0;
          BAIZE_CLASS_FIELD(GameManager, currentTurn, TURN::PLAYER_1);
        };
    """,
    "game/rules/rules_state.h": """
        struct RulesState {
          std::array<int, 2> snookerScoresVal{0, 0};
          std::array<int, 15> matrixBallsPottedArray{};
          int scoreValue = 0;
          engine::Vec3 ballInHandDragLast;
        };
    """,
    "game/control/control_state.h": "struct ControlState { engine::Vec2 spinValues; float cueDistance = 0; };",
    "game/ai/ai_state.h": "struct AiState { int aiBallNum = 0; };",
    "game/ui/ui_state.h": "struct UiState { std::string scheduledFunctionAfterNotif; };",
    "game/storage/stored_state.h": "struct StoredState { std::array<std::string, 2> playerNames{}; };",
}

# Each line ending in `// W` is a write the script must list; no other line may be listed.
SOURCES = {
    "game/ui/screens.cpp": """
        void GameManager::onClickSomething(int n) {
          foulInThisTurn = true;  // W
          strikeCount += 2;  // W
          ++ballsPottedCount;  // W
          ballsPottedCount--;  // W
          snookerScoresVal[n] = 3;  // W
          ballInHandDragLast.x = 1.0f;  // W
          std::fill(matrixBallsPottedArray.begin(), matrixBallsPottedArray.end(), 0);  // W
          matrixBallsPottedArray.fill(0);  // W
          std::swap(spinValues, other);  // W
          playerNames[0].clear();  // W
          if (foulInThisTurn == false && strikeCount <= 2 && scoreValue >= 1 && aiBallNum != 3) n = 1;
          int copied = strikeCount;
          spinValues.normalized();
          scheduledFunctionAfterNotif = "fine, ui owns it";
          const char* s = "strikeCount = 5";
          // foulInThisTurn = true;
          auto later = [this] { cueDistance = 0; };  // W
          GameManager::currentTurn = TURN::PLAYER_2;  // W
          this->scoreValue = 7;  // W
          default_label:
          scoreValue -= 1;  // W
        }

        void GameManager::withALocal(int scoreValue) {
          scoreValue = 5;
          float cueDistance = 2;
          cueDistance = 3;
        }

        void freeFunction(GameManager* gm) {
          int strikeCount = 0;
          strikeCount = 1;
          gm->foulInThisTurn = true;  // W
          gm->foulInThisTurn = true;  // W
          gm->strikeCount <<= 1;  // W
          (*gm).aiBallNum = 2;  // W
          bool same = gm->foulInThisTurn == true;
          GameManager& ref = *gm;
          ref.scoreValue = 4;  // W
          Other other;
          other.scoreValue = 4;
          Other::scoreValue = 5;
        }

        struct Other { int scoreValue = 0; void set() { scoreValue = 1; } };
    """,
    "game/core/game_manager.h": """
        class GameManager : public MatchState, public RulesState {
         public:
          int ownCounter = 0, scoreValueCopy = 0;
          void clearScore() { scoreValue = 0; }  // W
        };
    """,
    "game/core/contacts.cpp": """
        void GameManager::onCollisionEnter() {
          foulInThisTurn = true;
          strikeCount = 0;
        }
    """,
}


def expected_writes():
    out = []
    for rel, text in SOURCES.items():
        for n, line in enumerate(textwrap.dedent(text).split("\n"), 1):
            if line.rstrip().endswith("// W"):
                out.append("%s:%d" % (rel, n))
    return sorted(out)


class CheckOwnersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for rel, text in {**HEADERS, **SOURCES}.items():
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(textwrap.dedent(text))

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root, *args],
                              capture_output=True, text=True)

    def listed(self, stdout):
        return sorted(l.split(": ")[0] for l in stdout.splitlines() if l.startswith("game/") and "(owned by" in l)

    def test_lists_exactly_the_writes_outside_the_owner(self):
        r = self.run_script()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.listed(r.stdout), expected_writes(), r.stdout)
        self.assertIn("game/ui/screens.cpp:3: foulInThisTurn (owned by core/)", r.stdout)
        self.assertIn("foulInThisTurn                       3 in 1 file(s)  (owned by core/)", r.stdout)
        self.assertIn("total: %d writes" % len(expected_writes()), r.stdout)

        # --everywhere adds the owners' own writes (core/contacts.cpp, the record's
        # atStroke, ui/ writing its own field), never a declaration.
        extra = sorted(set(self.listed(self.run_script("--everywhere").stdout)) - set(expected_writes()))
        self.assertEqual(extra, ["game/core/contacts.cpp:3", "game/core/contacts.cpp:4", "game/core/shot_record.h:4",
                                 "game/ui/screens.cpp:16"])

    def test_allow_list_passes_known_writes_and_fails_on_a_new_one(self):
        allow = os.path.join(self.root, "owners.allow")
        listing = self.run_script("--print-allow").stdout
        with open(allow, "w") as f:
            f.write("# to shrink, never grow\n" + listing)
        self.assertEqual(self.run_script("--allow", allow).returncode, 0)

        # Lines moved by an edit elsewhere in the file still match their entries.
        path = os.path.join(self.root, "game/ui/screens.cpp")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write("\n\n// a comment that moves every line\n" + text)
        self.assertEqual(self.run_script("--allow", allow).returncode, 0)

        # A second copy of an allowed write is a new write.
        with open(path, "w") as f:
            f.write(text.replace("  ++ballsPottedCount;  // W\n", "  ++ballsPottedCount;  // W\n  ++ballsPottedCount;  // W\n"))
        r = self.run_script("--allow", allow)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("new writes outside the owner", r.stdout)
        self.assertIn("ballsPottedCount (owned by core/): ++ballsPottedCount;", r.stdout)

    def test_a_removed_write_leaves_a_stale_entry_that_does_not_fail(self):
        allow = os.path.join(self.root, "owners.allow")
        with open(allow, "w") as f:
            f.write(self.run_script("--print-allow").stdout)
        path = os.path.join(self.root, "game/ui/screens.cpp")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("  strikeCount += 2;  // W\n", ""))
        r = self.run_script("--allow", allow)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("1 allow entry no longer matches a write", r.stdout)


if __name__ == "__main__":
    unittest.main()

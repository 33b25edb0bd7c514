/*
 * Gives computer opponents a display name by one random draw from a fixed table. The table sits in
 * an unnamed namespace, so other code reaches it only through the read-only view Names, and
 * GetName goes through that same view instead of the array. Nothing is stored between calls: no
 * name is marked as used, and no setup call is needed before the first draw. The only thing a call
 * changes is the random source, engine::Random.
 */
#include "game/combat/modes/RandomNames.h"

#include "engine/math/Random.h"

namespace QV {

namespace {

// clang-format off
constexpr const char* kNames[] = {
    "jjjjjjjol", "mommy", "kurrrr", "candydoop", "360", "Sleepwalker", "Mother_Hen", "Hairpin",
    "Clover_Dragon", "Teeder", "Queen_Bee", "Ladysmith", "Drift", "42nd_Street", "Snapdragon",
    "Mother_Night", "Heartbreaker", "Coffee", "The_Beekeeper", "Racy_Lady", "Lightweight", "Duchess",
    "DSaber-RED", "DBoomerBox", "DAlertXis", "DGrabber", "DDance_Cannon", "DDarth_44", "DStud_Buster",
    "DAmphibi-Dangerous", "DMr._Alien", "DBrick_Mooch", "101WaysToMeetYourMaker", "3D_Waffle", "44",
    "57_Pixels", "Accidental_Genius", "Acid_Gosling", "Admiral_Tot", "AgentHercules", "Airport_Hobo",
    "Alley_Frog", "Alpha", "AlphaReturns", "Angel", "AngelsCreed", "Arsenic_Coo", "Atomic_Blastoid",
    "Automatic_Slicer", "Baby_Brown", "Back_Bett", "Bazooka_Har-de-har", "Bearded_Angler", "Beetle_King",
    "Betty_Cricket", "Bit_Sentinel", "Bitmap", "BlacKitten", "Blister", "Blistered_Outlaw", "Blitz",
    "BloodEater", "Bonzai", "BoomBeachLuvr", "BoomBlaster", "Bootleg_Taximan", "Bowler", "Breadmaker",
    "Broomspun", "Buckshot", "Bug_Blitz", "Bug_Fire", "Bugger", "Cabbie", "Candy_Butcher", "Capital_F",
    "Captain_Peroxide", "Celtic_Charger", "Cereal_Killer", "Chasm_Face", "Chew_Chew", "Chicago_Blackout",
    "Chip_Queen", "ChocoNutsX", "Chuckles", "Club_Nola", "CoB@lt", "CobraBite", "Cocktail",
    "CollaterolDamage", "CommandX", "Commando", "Congo_Wire", "Cool_Iris", "Cool_Whip", "Cosmo",
    "Crash_Override", "Crash_Test", "Crazy_Eights", "Criss_Cross", "Cross_Thread", "Cujo", "Cupid_Dust",
    "Daffy_Girl", "Dahlia_Bumble", "DaisyCraft", "Dancing_Madman", "Dangle", "DanimalDaze", "Dark_Horse",
    "Darkside_Orbit", "Darling_Peacock", "Day_Hawk", "Desert_Haze", "Desperado", "Devil_Blade",
    "Devil_Chick", "Dexter", "Diamond_Gamer", "Digger", "Disco_Potato", "Disco_Thunder", "DiscoMate",
    "Don_Stab", "Doz_Killer", "Dredd", "DriftDetector", "DriftManiac", "Drop_Stone", "Dropkick",
    "Drugstore_Cowboy", "DuckDuck", "Earl_of_Arms", "Easy_Sweep", "Eerie_Mizzen", "ElactixNova",
    "Elder_Pogue", "Electric_Player", "Electric_Saturn", "Ember_Rope", "Esquire", "ExoticAlpha",
    "EyeShooter", "Fabulous", "Fast_Draw", "FastLane", "Father_Abbot", "FenderBoyXXX", "Fennel_Dove",
    "Feral_Mayhem", "Fiend_Oblivion", "Fire_Feline", "Fire_Fish", "FireByMisFire", "Fist_Wizard", "Flakes",
    "Flame_OUT", "Flint", "FlyGuardX", "Flying_Doodle", "FrankenGrin", "Freak", "Frozen_Explosion", "Gadget",
    "Gas_Man", "General_Broomdog", "General_Finish", "Ghostrider", "Global_meltdown", "Glyph",
    "Goatee_Shield", "Gov_Skull", "Grave_Digger", "Greek_Rifle", "Green_Ghost", "Green_Scavenger",
    "Guillotine", "Gullyway", "Guncap_Slingbad", "Gunhawk", "HeroOfBlackday", "High_Kingdom_Warrior",
    "Highlander_Monk", "Hightower", "Hog_Butcher", "HollySparta", "Houston", "Houston_Rocket", "Hyper",
    "Hyper_Kong", "Impulsive_Flower", "Indiana", "IonicHound", "Jelly_Camber", "Jester", "JesterZilla",
    "JigKraken", "Jigsaw", "Joker’s_Grin", "Judge", "K-9", "K-Tin_Man", "Keystone", "KiTParty", "Kickstart",
    "Kill_Switch", "Killah_Goose", "Kingfisher", "KingofWolfstreet", "Kitchen", "Knight_Light", "Knuckles",
    "Koi_Diva", "LFAKing", "Lady_Killer", "Landfill_Max", "Lava_Nibbler", "Lazy_Killer", "LeSpank",
    "LexusGTXXX", "LifeRobber", "Light_Lion", "LightInOut", "Liquid_Death", "Liquid_Science", "Little_Cobra",
    "Little_General", "LittleTickle", "Lope_Lope", "Lord_Nikon", "Lord_Pistachio", "Lord_Theus",
    "Lucifer%u2019s_rain", "Lucky", "LunaStar", "Lunar_Treat", "Mad_Irishman", "Mad_Jack", "Mad_Kid",
    "Mad_Rascal", "Mad_Robin", "ManMaker", "Manimal", "Marbles", "Marigold_Loot", "Married_Man",
    "MarshalKing", "Marshmallow", "MaxicanChoncho", "MeetWit", "Mental", "Mercury_Reborn", "Metal_Star",
    "Midas", "Midnight_Rambler", "Midnight_Rider", "MightyFellow", "MindBuggle", "Mindless_Bobcat",
    "Mint_Ness", "MonkeyKing", "MonkeySmash", "MonsterMania", "Moon_Solitaire", "Mud_Pie_Man",
    "Mule_Skinner", "Mum_Mary", "Murmur", "Mustang", "MysteryEnds", "Mystic", "Nacho", "Natural_Gold",
    "Natural_Mess", "Necromancer", "NemesisX", "Neophyte_Believer", "Nessie", "New_Cycle", "New_York_Winder",
    "Nickname_Master", "Night_Magnet", "Night_Train", "Nightmare_King", "NoiseFire", "Nutmeg_Riot",
    "Old_Man_Winter", "Old_Orange_Eyes", "Old_Regret", "Omega_Sub", "Onion_King", "Osprey", "Overrun",
    "Papa_Smurf", "Paradise", "Pearl_Girl", "Pepper_Legs", "Peppermint", "Phoenix_Tetra", "PhoenixHeat",
    "Pinball_Wizard", "Pink_Hopper", "PinkPanther", "Pistol_Hydro", "Pixie_Soldier", "Pluto", "Pogue",
    "Polar_Bee", "Poppy_Coffee", "Poptart_AK47", "Prometheus", "Psycho_Thinker", "Pusher", "Racy_Lion",
    "RadioactiveMan", "Raid_Bucker", "Rando_Tank", "Ranger", "Red_Combat", "Red_Rhino", "RedFeet",
    "RedFisher", "RedMouth", "Reed_Lady", "Renegade_Slugger", "Reno_Monarch", "Returns", "RevengeOfOmega",
    "Riff_Raff", "Roadblock", "RoarSweetie", "Rocky_Highway", "Roller_Turtle", "Romance_Guppy", "Rooster",
    "Rude_Sniper", "Saint_La-Z-Boy", "Sandbox", "Scare_Stone", "ScaryNinja", "ScaryPumpkin", "Scrapper",
    "Scrapple", "Screw", "Screwtape", "Seal_Snake", "Shadow_Bishop", "Shadow_Chaser", "Sherwood_Gladiator",
    "Shooter", "ShowMeSunset", "ShowMeUrguts", "Sidewalk_Enforcer", "Sienna_Princess", "Silver_Stone",
    "Sir_Shove", "Skull_Crusher", "Sky_Bully", "Sky_Herald", "Slow_Trot", "SmartieQuest", "SmashBuster",
    "SmashDtrash", "Snake_Eyes", "SnakeEye", "SniperInstinct", "SnoopWoot", "Snow_Cream", "Snow_Hound",
    "Snow_Pharaoh", "SnowWhiteLuvr", "Sofa_King", "Solo_Kill", "SpeedBreaker", "Speedwell", "SpellTansy",
    "Spider_Fuji", "Spike", "SpitFire", "Spooky_Yellowjacket", "Springheel_Jack", "Spunky_Comet", "Spy",
    "Squatch", "Stacker_of_Wheat", "Star_Sword", "Station_WMD", "Street_Squirrel", "Subzero_Taffy",
    "Sugar_Man", "Suicide_Jockey", "Sultan_of_Speed", "SunVolt", "Swampmasher", "Sweet_Talker", "Swerve",
    "SwiftFox", "SwiftSpeed", "TWitMeet", "Tacklebox", "Take_Away", "Tan_Stallion", "TecTonic",
    "Terror_Master", "Thanksgiving", "The_China_Wall", "The_Dude", "The_Final_Judgement", "The_Flying_Mouse",
    "The_Happy_Jock", "The_Howling_Swede", "The_Shield_Toronto", "Third_Moon", "Thrasher", "ThunderStroke",
    "Toe", "Toolmaker", "Tough_Nut", "ToxicCharger", "Toy_Dogwatch", "Trash_Master", "Trash_Sling",
    "Trick_Baron", "Trip", "TrixiePhany", "Troubadour", "TulipCake", "Turnip_King", "Twin_Blaze",
    "Twinkle_Cutlass", "Twitch", "Twix_Bond", "UCantBeatIt", "Uncle_Psycho", "Vagabond_Warrior", "VenusLion",
    "VenusQueen", "Vicious_Street", "Voluntary", "Vortex", "Washer", "Waylay_Dave", "Wheels", "White_Snare",
    "Wholesome", "Widow_Curio", "Willow_Dragon", "WindyGod", "Winter_Bite", "Wolf_Tribune", "Wolverine",
    "Woo_Woo", "Wooden_Man", "Yellow_Menace", "Zero_Charisma", "Zesty_Dragon", "Zod",
};
// clang-format on

}  // namespace

// The span copies nothing: it holds a pointer to kNames and a length deduced from the initialiser,
// so adding or removing a name needs no count changed in this source file. kNames has static
// storage, so the view and the pointers in it stay valid for the whole run. Both the array and
// this span constructor are constexpr, which makes the initialisation a constant one: Names is
// ready even for code that runs during the start-up of other static objects. Keep kNames constexpr
// to preserve that.
const std::span<const char* const> RandomNames::Names{kNames};

// Each call is an independent draw, so two calls return the same name with a chance of one in
// Names.size(). Treat the result as a label and tell participants apart by something else, such as
// their UID. The returned std::string is a fresh copy of the table entry, so a caller may change
// or keep it without touching the table. A caller that needs distinct names has to compare and
// draw again itself.
std::string RandomNames::GetName() {
  // The size is converted to int so that both arguments of the draw below have the same integer
  // type; a table of a few hundred names is far from the limit of int. The count cannot be 0,
  // because an array whose length comes from its initialiser must have at least one element, so
  // there is no empty case to handle.
  const int count = static_cast<int>(Names.size());
  // The index must stay within 0 ... count - 1, so this relies on the integer Range leaving out
  // its upper bound; with an inclusive one the last value would read past the table. A draw of 0
  // gives "jjjjjjjol", 2 gives "kurrrr" and count - 1 gives "Zod". The position in the table
  // decides the name, so inserting or sorting entries changes which name a given draw returns. The
  // span does not check the index, and the cast back to std::size_t only matches its index type.
  return Names[static_cast<std::size_t>(engine::Random::Range(0, count))];
}

}  // namespace QV

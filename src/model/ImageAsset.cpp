/*
 * Turns a fixed table of icon words into the catalog of full icon names and looks names up in it.
 * allIcons() builds the list on its first call and keeps it; catalogName() brings a name into
 * composed form with composedName(), finds it in an index made from that list, and hands back the
 * catalog's own string. shortName() works on the text alone and does not consult the catalog. The
 * list and the index are built once and not altered afterwards, so a word added to the table
 * reaches both.
 */
#include "model/ImageAsset.h"

#include <QHash>

namespace {

// In catalog order; each entry stands for "Icon/" followed by the word.
constexpr const char *iconWords[] = {
    "1901", "21Royal", "3DGlasses", "ATLAS", "ATM", "Accessories", "AerialCarousel", "Agrabah",
    "AnimationDisc", "AnnualVoyalets", "Ant-Man", "Anteater", "Antler", "Apparel", "Apple", "AquaSphere",
    "Aquatopia", "ArabianCoast", "Arcade", "Art", "AsianRestaurant", "AstroBlasters", "Atom", "Attraction",
    "AudioMicrophone", "AudioSpeaker", "Aulani", "Aurebesh", "Aurora", "Autopia", "AvengersCampus",
    "AwesomeMix", "BB-8", "BB-9E", "Babirusa", "BabyCare", "BackArrow", "Banana", "Banshee", "Barnstormer",
    "Baseball", "Batuu", "Baymax", "BayouAdventure", "Beer", "BigCityVehicle", "BigThunderMountain",
    "BingBong", "BlackPanther", "BlackSpireOutpost", "BlackWidow", "BlizzardBeach", "BoatRide", "BobaFett",
    "Boot", "Bowl", "C-3PO", "C1-10P", "Calendar", "Camera", "Campfire", "Canada", "Candy", "Canoe",
    "CaptainAmerica", "CaptainHook", "CaptainMarvel", "CaptainNemo", "CaravanCarousel", "Carousel",
    "CarouselOfProgress", "CarouselOfTheSea", "Cart", "CarthayCircle", "CaseyJrCircusTrain", "CastMember",
    "CastMemberPark", "Chairlift", "Character", "Chateau", "Cheeseburger", "Chevron", "Chewbacca", "Child",
    "China", "ChipNDale", "Churro", "CinderellaCastle", "Circle-Vision", "Circle", "CircleAdd", "CircleBug",
    "CircleCheck", "CircleClock", "CircleEdit", "CircleExclamation", "CircleInfo", "CircleLocation",
    "CircleLook", "CircleMenu", "CircleMickey", "CircleNo", "CirclePlay", "CircleQuestion", "CircleRemove",
    "CircleSecret", "CircleTip", "CircleX", "CityHall", "CityHallFlorida", "CloneTrooperII",
    "CloneTrooperIII", "Club33Anaheim", "Club33Orlando", "Club33Shanghai", "Club33Tokyo", "Cocktail",
    "Coffee", "ColobusMonkey", "CommuniCore", "Compose", "CoralReef", "CornDog", "Cow", "CozyCone", "Crab",
    "Crocodile", "CruiseLine", "CruzRamirez", "Cubot", "DarthVader", "Dining", "Disney", "DisneyCruiseLine",
    "DisneyDreams", "Disneyland", "DoctorStrange", "DonaldDuck", "Donkey", "Donut", "Drink", "DroneShow",
    "Duck", "Duffy", "Dumbo", "DunBroch", "EMV", "EarffelTower", "ElectricGuitar", "ElectricalParade",
    "ElectricalWaterPageant", "Elephant", "Empire", "EnchantedTikiRoom", "Epcot", "EpcotCenter",
    "EpcotEntrance", "Essentials", "EuroDisney", "ExpeditionEverest", "Falcon", "FantasiaCarousel",
    "Fantasmic", "FantasyCastle", "FastPassPlus", "FastPassShanghai", "FastPassTickets", "Fastpass",
    "FireEngine", "Firehouse", "FirehouseFlorida", "Fireworks", "FirstAid", "FirstOrder",
    "FirstOrderStormtrooper", "FlagCalifornia", "FlagCanada", "FlagChina", "FlagFlorida", "FlagFrance",
    "FlagGermany", "FlagHawaii", "FlagHongKong", "FlagItaly", "FlagJapan", "FlagMaritime", "FlagMexico",
    "FlagMorocco", "FlagNorway", "FlagSouthCarolina", "FlagUK", "FlagUSA", "Flamingo", "Fleur-De-Lis",
    "Flower", "FoodAndWine", "FoodTruck", "FortuneTeller", "Fountain", "France", "Fred", "FriendShip",
    "Fries", "FryingPan", "FunWheel", "Gelatoni", "GentleRide", "Germany", "Gibbon", "Gifts", "Giraffe",
    "GlassSlipper", "Globe", "GlobeMickey", "GlobeMickeyShield", "GoGoTomago", "Goat", "Golf", "Goofy",
    "Goose", "Gorilla", "GuardiansOfTheGalaxy", "Guest", "Guide", "HYDRA", "HalvorinRiverboat", "Hat", "Hats",
    "Hawkeye", "Heart", "HedgeMaze", "Height", "Hibiscus", "Hidden", "Hippo", "HiroHamada",
    "HollywoodTowerHotel", "HollywoodTowerHotelDeco", "HoneyLemon", "Horizons", "HorseDrawnStreetcar",
    "HorselessCarriage", "Horseshoe", "HotDog", "HotTub", "HotelAll-Star", "HotelAmbassador",
    "HotelAnimalKingdomLodge", "HotelAulani", "HotelBeachClub", "HotelBoardWalk", "HotelCaribbeanBeach",
    "HotelCelebration", "HotelCheyenne", "HotelContemporary", "HotelCoronadoSprings", "HotelCorvaselRanch",
    "HotelDisneyland", "HotelDolphin", "HotelFrenchQuarter", "HotelGrandCalifornian", "HotelGrandFloridian",
    "HotelHightower", "HotelMiraCosta", "HotelNewYork", "HotelOldKeyWest", "HotelParadisePier",
    "HotelPolynesian", "HotelPop", "HotelRiverside", "HotelSantaFe", "HotelSaratogaSprings",
    "HotelShanghaiDisneyland", "HotelSwan", "HotelToyStory", "HotelYachtClub", "Hulk", "HunnyPot", "IceCream",
    "IceCreamBar", "Icons", "IllumiNations", "Incredibles2", "IndianaJones", "Information", "InnerTube",
    "InsideOut", "IronMan", "Italy", "Jafar", "Japan", "Jawa", "Jedi", "JetPacks", "JourneyIntoImagination",
    "JungleCruise", "KZQGolf", "Kennel", "Kingdom", "KomodoDragon", "KyloRen", "LakeBuenaVista", "Leaf",
    "LeaveALegacy", "Lemur", "Lenny", "LibertySquareRiverboat", "LibertyTorch", "LightningMcQueen", "Like",
    "Lion", "Lockers", "Loki", "LostAndFound", "Lotus", "LuxoJr", "Macaque", "Magnolia", "Mail", "MainStreet",
    "MainStreetFlorida", "MainStreetParis", "Maleficent", "MapleLeaf", "Mara", "MarineLifeInstitute",
    "MaryPoppins", "Matterhorn", "MeetAndGreet", "Mexico", "Mickey", "MickeyAvenue", "MickeyMouse",
    "MidwayMania", "MillenniumFalcon", "MiniGolf", "MinnieMouse", "MintJulep", "MonorailMarkVI",
    "MonorailMarkVII", "MonstersInc", "MonstersUniversity", "Moon", "Morocco", "Motorcar", "MountPrometheus",
    "Mulan", "MusicShow", "MysticManor", "Nautilus", "Nightmare", "Norway", "Okapi", "OmbrelinWorld",
    "Omnibus", "Omnimover", "OogieBoogie", "Orbitron", "Oswald", "Otter", "PaintTheNight", "Parachute",
    "Parade", "Park", "Partners", "PavilionCommuniCore", "PavilionHorizons", "PavilionJourneyIntoImagination",
    "PavilionMissionSpace", "PavilionTheLand", "PavilionTheLivingSeas", "PavilionUniverseOfEnergy",
    "PavilionWondersOfLife", "PavilionWorldOfMotion", "Paw", "Penny", "PeopleMoverMarkI", "PeopleMoverMarkII",
    "PeterPan", "PeterPansFlight", "PhantomManor", "Picnic", "Pig", "Pins", "PiratesOfTheCaribbean",
    "PistonCup", "Pizza", "PizzaPlanetTruck", "Plaque", "Pluto", "PoisonApple", "Pool", "Popcorn",
    "PortDiscovery", "Poultry", "Pretzel", "ProjectionShow", "QRCode", "QuickService", "R2-D2", "R5-D4", "RC",
    "Raft", "Railroad", "RapunzelLanterns", "RebelPilot", "RebelStarbird", "Red", "RedCarTrolley",
    "ReedyCreek", "ReefFish", "Remy", "Reorder", "Report", "ResortCruiser", "ResortLiner", "Restaurant",
    "Restrooms", "Rhino", "RiverRapids", "RiversOfLight", "Roadster", "RoaringMountain", "Rose", "SHIELD",
    "SSColumbia", "Sandwich", "SavisWorkshop", "Scarab", "ScarletWitch", "Scissors", "ScroogeMcDuck",
    "SeaTurtle", "Search", "Sendravo", "SevenDwarfsMineTrain", "Share", "Shark", "ShaveIce", "Sheep", "Shell",
    "SheriffBadge", "ShootingGallery", "Shopping", "ShoppingVillage", "Silhouette", "Simba", "SingleRider",
    "Skewer", "SleepingBeautyCastle", "SlotCar", "SmallWorld", "SmallWorldParis", "SnacksDrinks", "Snorkel",
    "Snowflake", "Soarin", "Soda", "SoftServe", "Sombrero", "Spa", "SpaceMountain", "SpaceMountainMission2",
    "SpaceshipEarth", "Sparks", "Spider-Man", "Spinner", "Splash", "SplashMountain", "Spoonbill", "Stand",
    "Star", "StarCommand", "Starbird", "Starling", "SteamerLine", "Stingray", "Stitch", "Stork",
    "Stormtrooper", "StorybookCastle", "Stroller", "StudioSoundstage", "Submarine", "Subterranean", "Sun",
    "Swings", "SwordInTheStone", "T-Rex", "TIEFighter", "TTC", "Tamarin", "Tarantula", "Tavrenor", "Teacup",
    "Tennis", "TheAmericanAdventure", "TheAvengers", "TheBrownDerby", "TheChineseTheatre",
    "TheHauntedMansion", "TheHauntedMansionGothic", "TheIncredibles", "TheLand", "TheLivingSeas", "Theme",
    "Thor", "ThrillRide", "Tickets", "Tiger", "Tivan", "TokyoDisneyland", "Tomorrowland", "Torii", "TowMater",
    "Towel", "Toys", "Track", "Tractor", "Tram", "TransportBus", "Transportation", "TrashCan", "TreeOfLife",
    "Treehouse", "TriceraTopSpin", "Trident", "TronLightcycle", "TropicalCocktail", "TyphoonLagoon",
    "UKCrown", "UnitedKingdom", "UniverseOfEnergy", "VJQ", "VJQTransportation", "VideoShow", "Vision",
    "Voyalet", "Vulture", "WEB", "Waffle", "Wand", "Wasabi", "WaterSlide", "Wheelchair", "WideWorldOfSports",
    "WildernessExplorers", "Wine", "WinterSoldier", "WondersOfLife", "WorldBazaar", "WorldOfColor",
    "WorldOfMotion", "WorldShowcase", "Wrap", "X-Men", "X-Wing", "Zebra", "Zindle", "ZindleBand",
    "ZindleCarpet", "ZindleLamp", "Zoetrope",
};

} // namespace

// The reference stays valid until the program's statics are destroyed, and the list keeps its
// order and length, which the positions held by catalogName() depend on.
const QStringList &ImageAsset::allIcons()
{
    // The lambda runs on the first call alone; the language makes other threads that arrive
    // meanwhile wait until the list is complete.
    static const QStringList icons = [] {
        QStringList names;
        // The count is taken from the array itself, so it follows each edit of the table, and the
        // list need not grow while it is filled.
        names.reserve(qsizetype(std::size(iconWords)));
        // The words are plain ASCII, so reading them as Latin-1 gives their exact text: "Beer"
        // becomes "Icon/Beer". A word has to stand in the table without the prefix, or its name
        // would begin with "Icon/Icon/".
        for (const char *word : iconWords)
            names.append(QLatin1String("Icon/") + QLatin1String(word));
        return names;
    }();
    return icons;
}

// Cuts the prefix without asking whether the catalog has the icon, so a name unknown to it is
// shortened too.
QString ImageAsset::shortName(const QString &iconName)
{
    const QLatin1String prefix("Icon/");
    // Only a leading prefix in this exact case is cut: "Icon/Beer" gives "Beer", while
    // "Theme/Interface" and "icon/Beer" come back unchanged. "Icon/" alone gives empty text.
    return iconName.startsWith(prefix) ? iconName.mid(prefix.size()) : iconName;
}

// Brings a name into Unicode's composed form (NFC), in which an "e" followed by the combining
// accent U+0301 becomes the single character U+00E9. Two spellings that look alike then compare
// equal.
QString ImageAsset::composedName(const QString &iconName)
{
    // Text made only of characters below U+0300 has no combining marks and is
    // already composed: nearly every name, without the cost of normalising.
    for (QChar c : iconName) {
        // One such character sends the whole name through normalisation. The test errs on the slow
        // side: a letter above the limit that carries no mark passes through it and comes out the
        // same. Characters outside the basic plane are caught as well, since both halves of a
        // surrogate pair lie above U+0300.
        if (c.unicode() >= 0x300)
            return iconName.normalized(QString::NormalizationForm_C);
    }
    return iconName;
}

// Matches the full name exactly, apart from composition: "Beer" without its prefix, "icon/Beer"
// and an empty name all give nullopt.
std::optional<QString> ImageAsset::catalogName(const QString &iconName)
{
    // Catalog names are composed, so the composed form of a name finds its entry.
    static const QHash<QString, qsizetype> positions = [] {
        // Maps each name to its position in allIcons(), so a look-up costs one hash instead of a
        // walk through the list: "1901" is first, which puts "Icon/ATM" at position 4.
        QHash<QString, qsizetype> result;
        const QStringList &icons = allIcons();
        result.reserve(icons.size());
        // Were a word listed twice, the later position would replace the earlier one; the text
        // found there is the same, so the answer would not change.
        for (qsizetype i = 0; i < icons.size(); ++i)
            result.insert(icons.at(i), i);
        return result;
    }();
    // The name must be composed before it is hashed, because differently composed spellings have
    // different hashes. A name whose K is the Kelvin sign U+212A, for instance, is turned into
    // plain "Icon/Kennel" here and is found.
    const auto found = positions.constFind(composedName(iconName));
    if (found == positions.constEnd())
        return std::nullopt;
    // Returns the catalog's string rather than the caller's, so the result has the catalog's
    // spelling and shares its text buffer with the list instead of keeping a copy for each caller.
    // The position is in range because the index was made from this same unchanging list.
    return allIcons().at(*found);
}

/*
 * Keeps a player's counters, scores and flags in one box of the storage package, with every name
 * passed through the key tables and every number through the `hidden` scheme. Named calls turn an
 * item into its key, read the old text, decode it and write a newly encoded one. `open` has to run
 * first, since the box pointer is null until then and reads come back empty. Counter, score and
 * flag changes are skipped while the store is unreadable; `retrySaving` does the start-up work
 * once it can be read. Failed saves lead to one alert and a repeating timer, which share
 * `problemShown_` and `retryTimer_`.
 */
#include "framework/k_db.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

#include "engine/native/native_ui.h"
#include "engine/storage/storage.h"
#include "framework/app.h"
#include "framework/k_general.h"

namespace riddle {

namespace {

// These tables must never change once data has been stored under them: they are what makes
// an existing player's store readable.

// Item -> opaque key name.
const std::map<std::string, std::string, std::less<>> kKeyNames = {
    {"coins", "wblDNdmXi1zVq22f027f"},
    {"bombs", "JXlHUhWQKRtnxV9coivL"},
    {"reveals", "W4hBFPK4JJ1vwHp6gF2N"},
    {"score_arcade", "McLDN1rctjdNZ1bO8ZX2"},
    {"score_en", "HeNpHGtmyiJ4xEdGuIxt"},
    {"score_da", "gD7K7eQwdLiiSDa73hRn"},
    {"score_sv", "zfInPthynUQMEPbbQs2c"},
    {"completedscore_arcade", "vr6QLCaWVjN7ORzIIHhd"},
    {"completedscore_en", "VOz9pWluxPuzjRvrmYuu"},
    {"completedscore_da", "QmDRfxRRCT2VRsRcXXmE"},
    {"completedscore_sv", "RutqZb3tGqLYl561Vvk0"},
    {"completedscorebonus_arcade", "QoogxvNJrKrB9EcaT3fA"},
    {"completedscorebonus_en", "E2Y76FWoVU5298AS6baO"},
    {"completedscorebonus_da", "SpqLv9vncF3or7EmSgb7"},
    {"completedscorebonus_sv", "8V5Wyi4XJkXvv2oSGJRW"},
    {"first_play", "PTOTLjvNlYDJqdkl07yJ"},
    {"ratemainmenu", "mmp7hwqHmMAc1De8Qf6j"},
    {"fb_loggedin", "cs5WwYfRIEZq9fc5EGUs"},
    {"fb_showedbetweenscreen", "WjmYWejimYZstm5oNIe2"},
    {"fbsplash_shown", "qwsF2MVcuUli3Qe9QDBi"},
    {"notifications_scheduled", "9vgedtaQTPyi568EmPUO"},
    {"completed_arcade", "R4YhT6qMooSm4Iak3x7L"},
    {"completed_en", "zyALVaLO0ewLOh9cKUu0"},
    {"completed_da", "Sn2mD5tTuSdPZ1yXLzqp"},
    {"completed_sv", "1C4VGVRzk8xFaNqNvz7t"},
    {"clue_arcade", "rztPPF1Lu54gqsLsPxrX"},
    {"clue_en", "SLvkXNnm29w64vGdGxbl"},
    {"clue_da", "mNUYLdz7VI8yExSKVpVD"},
    {"clue_sv", "bL1Sa9Rzyj0J88hV7G8G"},
    {"extraclue_arcade", "BiS0fhMjm4ANdZB6G2Yi"},
    {"extraclue_en", "1EdUVNSgbR8SjzAXl5Cf"},
    {"extraclue_da", "D4cDq2AIguh1lmkjXuxY"},
    {"extraclue_sv", "o3j217tstwT9tH2PVPfP"},
    {"bonus_facebook", "fEWGAUvIQF4QINpLcMqJ"},
    {"bonus_fbinvite", "XrDlZTSZhEQD6I60rSQJ"},
    {"bonus_vungle", "92Va5QSbxdt0BF0MGAmZ"},
    {"bonus_twitter", "E8yOuaXq3OKXW0I09Cwt"},
    {"bonus_sms", "oBSi0anKeS3pQduIaMvX"},
    {"bonus_downloadapp", "d19WZEhYaTqvuZrsq5tS"},
    {"bonus_rate", "kJONP8sydlNEC17Y2Vns"},
    {"bonus_moreapps", "yyzxecuTeqEiAs2NLgd2"},
    {"bonus_instagramfollow", "6Yd9fZWBkxhpAqM9vWfR"},
    {"bonus_twitterfollow", "DsDGRPyIYSpxih4knWDh"},
    {"bonus_fblike", "7Sxe2VvawU9Fg1Ndbiwl"},
    {"bonus_newsletter", "l3Dg1wTZtEVVuCmNQQF9"},
    {"bonus_url1", "4A0EtD7z7i0s3mediXGR"},
    {"bonus_url2", "beeIDaNug1BNNGVcO3v0"},
    {"bonus_url3", "4vSdZWwvZ5smGcqiSyxY"},
    {"bonus_url4", "tSSiFaM33a3VTjCmYzwV"},
    {"bonus_url5", "KMLIiVCPKl4ZiWaXqXNq"},
    {"bonus_url6", "pSekue92Bht1ZjZW4IZm"},
};

// Language -> two-digit tag appended to the per-language score keys.
const std::map<std::string, std::string, std::less<>> kLanguageTags = {
    {"en", "56"},
    {"da", "85"},
    {"sv", "92"},
};

// Flag -> the value that marks it set.
const std::map<std::string, std::string, std::less<>> kProofs = {
    {"first_play",
     "4721186031890093409830933119911221144314901394197155261871434232363561977706865175005621649828907773081"
     "27292406155223200907597304361918411196161483941488143204508502044652826694890"},
    {"ratemainmenu",
     "1007922115478119819969399882595370907536088124613388849157701394583306117092343559964680528063211349507"
     "13838597223281727463431228834863521606548969852023860878960032920720384096514"},
    {"fb_loggedin",
     "4117342372181740641121163779130235590694029085399827336464917949582931523062582715418090489680682697855"
     "83326531337190801835480561454806540803989030320308862761462818952631735389329"},
    {"fb_showedbetweenscreen",
     "9755726898413894089979648798319088365275370575148050408663336079101846779204524823339601677060995809055"
     "86483561119342009957644447866913965798957371755932134399613230942431889429159"},
    {"fbsplash_shown",
     "2628127745689137711133502645659108890528738321013620984992699181156711944874551015485359797237232342077"
     "63769013328262145408631521406586682690231893016201473620835851632811590391806"},
    {"notifications_scheduled",
     "5187839398387257787911966166556351093255476157915216308254219605311207971339516715166326409743985922495"
     "58111824473300673565124610808151505865464261860716771032390040318014390354197"},
    {"completed_arcade",
     "2664128182578029776318078249225855853471695753073899641810888461791846459942024996627115267894993022026"
     "40675973958974913581373500910379077927319026660830208011953700153463335745550"},
    {"completed_en",
     "2341081499020868061016732645751242297321827098029274293669196559391761940895025695674446837584402337327"
     "86883904961558959427499120940703921824231429589986451350214508558835114827062"},
    {"completed_da",
     "6522538863396678376346913258332433480443249044888411687266691918052903252627629358111126091755862937193"
     "78576670060580028416659897932480786994483931648379244292335931696029005957376"},
    {"completed_sv",
     "4601502426330057965618129924796129253689250146725215799776942284649360362845780318211280635390873529905"
     "18394326484682786958604841659342300303391470725754510922120928063562398491973"},
    {"clue_arcade",
     "9142268681358536363040940063622963302773444496521766423108120986889434179262140048613641322439445215183"
     "50009700490679219635177542291489416955066398122726707344264454841295377348518"},
    {"clue_en",
     "5113924324305370670497595089838390321908711893024913266402780871564466951376553395395654495480897025498"
     "79463438832980498514620134313486905393629643432523107166158973287566965305869"},
    {"clue_da",
     "5930140494980191404352554916858504821346155841721591038781988365424982643893678764858344229782805654221"
     "45436327084096015385261271205561521344094457558315618738287544212457036095521"},
    {"clue_sv",
     "6071562331049252123660850751029083890349195369537189352513344975140158927719777194743201701901909983102"
     "00709084605682359110932004651227759075422663028123421515572685893262570489995"},
    {"extraclue_arcade",
     "5694185417354372511114363600928469550517514927676965642186633287082146297891501940556047876928631849239"
     "78144050285847873137000193267088152330676534065013164805675005092704672492845"},
    {"extraclue_en",
     "3255620370696734485171298167921092058809200345060258750926791690462642525868256749157208587517543953339"
     "36816882587254787003853499249454695937431968784890060034688797508292058464806"},
    {"extraclue_da",
     "2002424964691298757125536611193742394887170126879114228533237801526040932721711507432309532440537195072"
     "82999124426886343189448685586890991296818420312423679818357896470126325024617"},
    {"extraclue_sv",
     "8726356146197789497551057945149309649270553664952254994857255284630823278017390084320506982488677584656"
     "84233695607629258081798011247623745073039069613332709907905693540850375655263"},
    {"bonus_facebook",
     "5249065168494411689007047705290631354750786908068461231004745881879253710838329678423257294285134710054"
     "38805431412796791358387050541083805233543956114519014218672422193000756171206"},
    {"bonus_fbinvite",
     "6177733973601545016618671595519487931679114464594381767731631431387993503195105480207195616122318968351"
     "89887956764389077895984786757154775069344697369997085768915048416016953045380"},
    {"bonus_vungle",
     "4238297846092299640249275392125645918004875041702317601327767558291424750685727383578308524223673748459"
     "42782998188447772624249565170847378145645489822524327078634750269524187371854"},
    {"bonus_twitter",
     "6998911829756240034901818153257598033652493304602006808483500647778477457017116620511874588874410169402"
     "92259053740968305432265672435691228493404371706040851038065984734054210979796"},
    {"bonus_sms",
     "0035664095834177928422193251759705550406095543962634894484518854586595509062578877088293256195479229476"
     "64670069726018968795598246771861211140098684037631699235295330105197120606266"},
    {"bonus_downloadapp",
     "3685164023921908580105845481975472366722765803109512981877618325482004560625456449822157917482085869441"
     "00441705623331948448734639183897588505228879270389932511475301549136863374201"},
    {"bonus_rate",
     "7244645315019324772847712893104176942028745269076939366152605345179225184724886983296790654851521136176"
     "61331015070208020861264883627369850297326252372576434445787541263068996329427"},
    {"bonus_moreapps",
     "0185852655167166675255910577451686255906433782951783164040016579180310110211607317483802278986744385738"
     "78242479025967819696007689731938849189140534888364007125589474985869582162157"},
    {"bonus_instagramfollow",
     "2380122056961065350307797253417049933481827750959565758464853484504470284033540628173950701891150089682"
     "96353864827546214504342974835345710391635031655096720771871978602921408539901"},
    {"bonus_twitterfollow",
     "8109518887582678773516963244565614081473001494809181584557355428614472955003279777202054814259545384757"
     "75984679767582503529601181078986867407936137797866690164139728201314139076495"},
    {"bonus_fblike",
     "8046499286889627007470199359869776239706222186384743288920396919541691668005072097319231929247973020847"
     "32288972032353146223360565349589311745307516694667791281673053756288711632303"},
    {"bonus_newsletter",
     "1218841603237425995022897029676823570814877068352153602470104479870754081634267399026763782649586819318"
     "02653785511039254433839013633223234512248023428873196817497947936184332588759"},
    {"bonus_url1",
     "7963588800676197515925191332136932473085633314419838699753618387308861305574017490134343804704966808136"
     "10140552580916539720082958778108124728647162547758068569255085917036264871198"},
    {"bonus_url2",
     "0900768082417223171872827703789544899313699740849840690581022240128564676303407927457212989162285972233"
     "94195250598896595338889628481643859361833667176389936100352660444544865051554"},
    {"bonus_url3",
     "5989454533892172562617948928115704837689722090826025664413380634220696877080243203783513178246430547957"
     "85291180783792098652700540684662404208204283000905526135996430943506438736202"},
    {"bonus_url4",
     "9052669249774582717122758102677211554800059698694633339471198534533992682151385755743246897991626181298"
     "03824338998540053935745132172958464844223720041000093038407516376076219130631"},
    {"bonus_url5",
     "4676000956753431871370805130946666833703665844641624265854810861922088991849191565240080441023303183710"
     "75437492325816226434041726699578806114006104595577522184525667367700169273896"},
    {"bonus_url6",
     "8708937021199614489047930206398355955752964922078169904723117834004379992201013095985034394365672785395"
     "75389784777820432975938254465287877508571021253372056063811472837985758726039"},
};

// Filler lengths and multipliers of the hidden-number scheme. With these every body is
// between 100 and 999 characters long, so its length always takes three digits.
constexpr int F1 = 17, F2 = 23, F3 = 11, F4 = 19, F5 = 13, F6 = 21;
// Together with three random digits these give the offset 7*D2 - 3*D3, which lies between -20
// (D2=1, D3=9) and 60 (D2=9, D3=1). A stored zero therefore does not always look the same.
// `decode` subtracts the same offset, so changing a multiplier or a filler length makes numbers
// already stored undecodable.
constexpr long long M1 = 7, M2 = 3;
// Beyond this a counter could overflow while being hidden.
constexpr long long kMaxHidden = 1000000000000000LL;

// Earned flags of bonus actions that the tables above do not know ("bonus_blog", a file's
// "url7"): their key name and proof value are derived from the action's name, so they are as
// opaque as the fixed ones. Like the tables, the derivation must never change.
constexpr std::string_view kBonusPrefix = "bonus_";
// Counts only the part after "bonus_", so a whole item name can be 46 characters long.
constexpr std::size_t kMaxActionName = 40;

// Decides which names may get a derived flag. Empty names, capitals, spaces, hyphens and non-ASCII
// bytes are refused, so "bonus_" with nothing after it has no flag.
bool plainActionName(std::string_view name) {
    if (name.empty() || name.size() > kMaxActionName) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A fixed stream of numbers for one text: FNV-1a of the salted text seeds a splitmix64.
struct NameStream {
    // The whole state is one 64-bit number, so the same salt and text give the same sequence on
    // every run. The derived flags depend on this, because nothing records what was derived.
    std::uint64_t state;
    // The separator byte between salt and text keeps the pair "ab", "c" apart from "a", "bc".
    // Bytes are taken as unsigned char so that the result does not depend on whether plain char is
    // signed.
    NameStream(std::string_view salt, std::string_view text) : state(1469598103934665603ULL) {
        for (std::string_view part : {salt, std::string_view("\x1f"), text})
            for (unsigned char c : part) state = (state ^ c) * 1099511628211ULL;
    }
    // Each call moves the state on, so the order and number of calls are part of the result. The
    // sums and products wrap at 64 bits, which is well defined for unsigned types.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

// Gives either the key or the proof of a bonus action, chosen by `proof`, and nullopt for any
// other kind of item. For "bonus_blog" the part "blog" is checked, but the whole item feeds the
// stream. Key and proof use different salts, so the two come from separate streams.
std::optional<std::string> derivedBonusFlag(std::string_view item, bool proof) {
    if (item.substr(0, kBonusPrefix.size()) != kBonusPrefix) return std::nullopt;
    if (!plainActionName(item.substr(kBonusPrefix.size()))) return std::nullopt;
    std::string out;
    if (proof) {
        NameStream s("riddle-bonus-proof", item);
        // The first digit is drawn from 1 to 9 and the loop adds 179 more from 0 to 9, for 180 in
        // all. An extra draw anywhere here would change every later digit, and flags already set
        // would read as locked.
        out += static_cast<char>('1' + s.next() % 9);
        while (out.size() < 180) out += static_cast<char>('0' + s.next() % 10);
    } else {
        // The order of these 62 characters is part of the derivation: reordering or extending them
        // would give existing bonus flags new keys.
        static constexpr std::string_view kAlphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        NameStream s("riddle-bonus-key", item);
        while (out.size() < 20) out += kAlphabet[s.next() % kAlphabet.size()];
        // A fixed key is never shared: such a name is refused rather than given another's box.
        for (const auto& [name, key] : kKeyNames)
            if (key == out) return std::nullopt;
    }
    return out;
}

// How often a change the store would not take is tried again.
constexpr double kRetryMs = 5000;

constexpr const char* kNote =
    "Progress lives here. The numbers check themselves: an edited value reads as zero.";

// Also refuses the empty string, which the callers rely on: std::stoul and std::stoll throw when
// they find no digits to convert.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

namespace hidden {

// Writes n as a long digit string that carries its own key digits. Example: n=25 with D1=4, D2=2,
// D3=5 gives x = 100 + 14 - 15 = 99, so V="99", L="2" and K="1". Numbers outside the limit are
// stored as the limit, without any sign to the caller.
std::string encode(long long n, std::mt19937& rng) {
    // The limit times the largest D1 is 9*10^15, well inside long long, and x then has at most 16
    // digits and a sign.
    if (n > kMaxHidden) n = kMaxHidden;
    if (n < -kMaxHidden) n = -kMaxHidden;
    // Key digits start at 1, not 0, because D1 is the divisor when the number is read back.
    std::uniform_int_distribution<int> d19(1, 9), d09(0, 9);
    const int D1 = d19(rng), D2 = d19(rng), D3 = d19(rng);
    const long long x = n * D1 + M1 * D2 - M2 * D3;
    const std::string V = std::to_string(x);
    // V varies in length, so its length L is stored too, and K in turn says how many digits L has.
    // V has at most 17 characters, so L has one or two digits and K is a single digit.
    const std::string L = std::to_string(V.size());
    const std::string K = std::to_string(L.size());
    // Draws k filler digits. They carry no information; `decode` skips them by count and never
    // looks at their values.
    auto R = [&](int k) {
        std::string s;
        for (int i = 0; i < k; ++i) s += static_cast<char>('0' + d09(rng));
        return s;
    };
    // Everything to the right of L has a fixed width, which lets `decode` find the fields by
    // counting from the end. The order and widths here must match the positions computed there.
    std::string body = R(F1) + V + R(F2) + L + K + R(F3) + std::to_string(D1) + R(F4) + std::to_string(D2) +
                       R(F5) + std::to_string(D3) + R(F6);
    // The length written is that of the body without these three digits. In the example it is 104
    // filler digits + 2 for V + 1 for L + 1 for K + 3 key digits = 111, and the whole text has 114
    // characters.
    return body + std::to_string(body.size());
}

// Reverses `encode` without throwing on damaged text: each field is checked before it is converted
// or used as an index, and the status tells why no value came out. The value is 0 unless the
// status is Ok.
Decoded decode(const std::optional<std::string>& text) {
    if (!text) return {0, Decode::Absent};
    const std::string& T = *text;
    const std::size_t N = T.size();
    // At least one character must come before the three length digits. The digit check has to
    // precede std::stoul, which would throw on letters.
    if (N < 4 || !allDigits(std::string_view(T).substr(N - 3))) return {0, Decode::BadLength};
    // A text that gained or lost characters fails here: the 114-character example ends in "111",
    // and 114 - 3 = 111.
    if (std::stoul(T.substr(N - 3)) != N - 3) return {0, Decode::BadLength};
    // Positions count from the end, the last character being 1.
    auto has = [&](std::size_t pos) { return pos >= 1 && pos <= N; };
    auto at = [&](std::size_t pos) { return T[N - pos]; };
    // Returns -1 for a position outside the text as well as for a character that is no digit, so
    // one comparison below covers both.
    auto digit = [&](std::size_t pos) -> int {
        if (!has(pos)) return -1;
        char c = at(pos);
        return c >= '0' && c <= '9' ? c - '0' : -1;
    };
    // The positions step back over the length digits and fillers: D3 is at 25, D2 at 39, D1 at 59
    // and K at 71, whatever the number stored.
    const std::size_t pD3 = 4 + F6, pD2 = pD3 + 1 + F5, pD1 = pD2 + 1 + F4, pK = pD1 + 1 + F3;
    const int D3 = digit(pD3), D2 = digit(pD2), D1 = digit(pD1), K = digit(pK);
    // A zero D1 would divide by zero below, and a zero K would leave L without digits. D2 and D3
    // are only multiplied, so only a missing or non-digit character is refused for them.
    if (D3 < 0 || D2 < 0 || D1 <= 0 || K <= 0) return {0, Decode::BadFields};
    // L: the K characters just before K.
    if (!has(pK + K)) return {0, Decode::BadFields};
    // In the example K is 1, so L is the one character at position 72 from the end, which is index
    // 114 - 72 = 42.
    const std::string Ltext = T.substr(N - (pK + K), K);
    if (!allDigits(Ltext) || Ltext.size() > 2) return {0, Decode::BadFields};
    const std::size_t L = std::stoul(Ltext);
    // Position of V's last character, just past the 23 fillers that follow it: 71 + 1 + 23 + 1 =
    // 96 in the example.
    const std::size_t endV = pK + K + F2 + 1;
    // Checking V's first character is enough to keep the subtraction in the next line from
    // wrapping below zero. In the example that is position 97, index 17, right after the first
    // filler.
    if (L == 0 || L > 20 || !has(endV + L - 1)) return {0, Decode::BadFields};
    const std::string V = T.substr(N - (endV + L - 1), L);
    std::string_view digits = V;
    bool negative = false;
    // x can be negative even for n = 0, because the offset goes down to -20, so a minus sign is a
    // normal part of V.
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    // 18 digits always fit in long long, so std::stoll cannot go out of range and adding the
    // offset cannot overflow.
    if (!allDigits(digits) || digits.size() > 18) return {0, Decode::BadFields};
    long long v = std::stoll(std::string(digits));
    if (negative) v = -v;
    // Takes the offset off again: 99 - 14 + 15 = 100, and 100 / 4 gives back 25.
    const long long num = v - M1 * D2 + M2 * D3;
    // What is left must be a multiple of D1. If V in the example were "98", the result would be
    // 99, which 4 does not divide, and the number would be reported as BadFields.
    if (num % D1 != 0) return {0, Decode::BadFields};
    return {num / D1, Decode::Ok};
}

}  // namespace hidden

// Takes over a storage that already exists and creates one only when there is none. The order
// matters: emptying for test builds comes before the start values, which are written only for keys
// that are absent.
void Db::open() {
    app_.options.dbName = "snd";
    if (!app_.storage)
        app_.storage =
            std::make_unique<engine::Storage>(engine::Storage::defaultPath(app_.files.documentsDir()));
    // Set before the readability check, since `retrySaving` does not look the box up again and
    // works through this pointer once the store becomes readable. `isOpen` is therefore true even
    // for an unreadable store.
    box_ = &app_.storage->box(app_.options.dbName);
    if (!readable()) {
        // Nothing is written over a store that may still be read once it is reachable again.
        showProblem(true);
        return;
    }
    if (app_.options.testDb) clear();
    // Every change of the storage package is durable when the call returns, so switching on
    // its automatic saving needs nothing here.
    initializeDb();
    if (!app_.storage->movedAside().empty()) showRepaired();
    // `initializeDb` does not look at the outcome of its writes, so a failure among them is
    // noticed here.
    checkSaved();
}

void Db::showRepaired() {
    const auto& s = *app_.storage;
    app_.printNow("The store was damaged: " + std::to_string(s.salvaged()) +
                  " readable rows carried over, the file kept as " + s.movedAside());
    trackEvent(app_, "store_repaired", "db");
    if (!app_.nativeUI) return;
    app_.nativeUI->showAlert(app_.lang.get("store_repaired_title"), app_.lang.get("store_repaired_text"),
                             {app_.lang.get("store_ok")});
}

bool Db::readable() const {
    return app_.storage && app_.storage->ok();
}

// Passes on the storage's verdict and then checks for unsaved changes, so a failure leads to the
// alert and the timer without the caller doing anything. Without a storage, `body` is not run at
// all.
bool Db::transaction(const std::function<void()>& body) {
    if (!app_.storage) return false;
    const bool saved = app_.storage->transaction(body);
    checkSaved();
    return saved;
}

// Called by the retry timer and by the answer to the unreadable-store alert. Besides writing what
// waits, it completes the start-up that `open` left undone when the store could not be read.
bool Db::retrySaving() {
    if (!app_.storage) return false;
    // Has to be taken before the retry: only the step from unreadable to readable calls for the
    // start-up work. On a store that was readable all along, `clear` would wipe a test build's
    // progress at each retry.
    const bool wasReadable = readable();
    const bool saved = app_.storage->retry();
    if (!wasReadable && readable()) {
        if (app_.options.testDb) clear();
        initializeDb();
        // The amounts held in the options were set without the store, so they are replaced before
        // the callbacks below run.
        app_.options.coinsAmount = static_cast<int>(getCoins());
        app_.options.bombsAmount = static_cast<int>(getBombs());
        app_.options.revealAmount = static_cast<int>(getReveals());
        if (app_.options.setCoins) app_.options.setCoins();
        if (app_.hooks.storeReadable) app_.hooks.storeReadable();
    }
    // `hasPending` is asked again because the start values written above may themselves be
    // waiting. In that case false is returned and the timer goes on.
    if (saved && readable() && !app_.storage->hasPending()) {
        app_.printNow("Progress saved again");
        // Lets a later failure raise an alert of its own.
        problemShown_ = false;
        return true;
    }
    return false;
}

// The alert appears once per spell of trouble, while the timer is armed at every call.
// `problemShown_` is reset in `retrySaving` when everything is saved, or by the answer to the
// unreadable alert.
void Db::checkSaved() {
    if (!app_.storage) return;
    if (app_.storage->problem().empty() && !app_.storage->hasPending()) return;
    if (!problemShown_) showProblem(false);
    armRetry();
}

Db::~Db() {
    // The timer callback holds `this`, so it must not fire after the object is gone.
    if (retryTimer_) app_.runtime.timers().cancel(retryTimer_);
}

void Db::armRetry() {
    // A nonzero id means a retry is already waiting, so many failed changes in a row still share
    // one timer.
    if (retryTimer_) return;
    // Cancelled with the store; it stops once everything is saved.
    retryTimer_ = app_.time.performWithDelay(kRetryMs, [this] {
        // Cleared first, because the one-shot timer has fired and `armRetry` would otherwise
        // return at once and end the retries.
        retryTimer_ = 0;
        if (!retrySaving()) armRetry();
    });
}

// Logs and tracks the problem even when there is no native UI to show it in; only the alert
// depends on that.
void Db::showProblem(bool unreadable) {
    problemShown_ = true;
    const std::string why = app_.storage ? app_.storage->problem() : std::string("no store");
    app_.printNow(std::string("Progress ") + (unreadable ? "cannot be read: " : "cannot be saved: ") + why);
    trackEvent(app_, unreadable ? "store_unreadable" : "store_unwritable", "db");
    if (!app_.nativeUI) return;
    const std::string title = app_.lang.get("store_problem_title");
    if (!unreadable) {
        app_.nativeUI->showAlert(title, app_.lang.get("store_cannotsave_text"), {app_.lang.get("store_ok")});
        return;
    }
    // Until the store can be read the alert stays: every answer tries again.
    app_.nativeUI->showAlert(title, app_.lang.get("store_cannotread_text"), {app_.lang.get("store_tryagain")},
                             [this](const engine::AlertResult&) {
                                 // Once the store is readable, a failed save can then raise its
                                 // own alert. If it is still unreadable, `showProblem` sets the
                                 // flag again and the alert returns.
                                 problemShown_ = false;
                                 retrySaving();
                                 if (!readable()) showProblem(true);
                             });
}

// The fixed table is asked first, so a bonus action listed there keeps its fixed key and only
// unlisted ones are derived.
std::optional<std::string> Db::keyName(const std::string& item) const {
    auto it = kKeyNames.find(item);
    if (it == kKeyNames.end()) return derivedBonusFlag(item, false);
    return it->second;
}

// Gives each language its own score under the same item: "score_en" played while the language is
// "da" is stored under that item's key name followed by 85. An unknown item or a language without
// a tag gives nullopt, and then nothing is read or written.
std::optional<std::string> Db::languageKey(const std::string& item) const {
    auto name = keyName(item);
    auto tag = kLanguageTags.find(app_.language);
    if (!name || tag == kLanguageTags.end()) return std::nullopt;
    return *name + tag->second;
}

// Counters and scores have no proof, so nullopt here is also what stops `unlock` and `lock` from
// touching a key such as that of "coins".
std::optional<std::string> Db::proofValue(const std::string& flag) const {
    auto it = kProofs.find(flag);
    if (it == kProofs.end()) return derivedBonusFlag(flag, true);
    return it->second;
}

bool Db::isPlainBonusActionName(std::string_view name) {
    return plainActionName(name);
}

// A failed write is reported by the storage; the value shown this run stays what the caller set.
void Db::store(const std::string& key, const std::string& value) {
    // These box operations do nothing before `open`. They check neither `readable` nor
    // `checkSaved`, so a caller changing progress has to do both itself.
    if (box_) static_cast<void>(box_->store(key, value));
}
std::optional<std::string> Db::retrieve(const std::string& key) {
    if (!box_) return std::nullopt;
    return box_->retrieve(key);
}
void Db::storeIfNew(const std::string& key, const std::string& value) {
    if (box_) static_cast<void>(box_->storeIfNew(key, value));
}
void Db::remove(const std::string& key) {
    if (box_) box_->remove(key);
}
void Db::clear() {
    if (box_) box_->clear();
}

// The same number gives a different text at each call, so stored texts cannot be compared to see
// whether two numbers are equal.
std::string Db::hideNum(long long number) {
    return hidden::encode(number, app_.random);
}

// An absent value counts as 0 silently, while a damaged one also counts as 0 but sends an event
// naming the failed check.
long long Db::getNum(const std::optional<std::string>& text) {
    const auto d = hidden::decode(text);
    if (d.status == hidden::Decode::BadLength) trackEvent(app_, "haxxwarning_length", "db");
    if (d.status == hidden::Decode::BadFields) trackEvent(app_, "haxxwarning_fields", "db");
    return d.status == hidden::Decode::Ok ? d.value : 0;
}

// Adds to a counter and never lets it fall below zero: 30 with a delta of -50 is stored as 0. A
// value that does not decode counts as 0, so a delta of 10 on it stores 10.
void Db::changeNum(const std::optional<std::string>& key, std::optional<long long> delta) {
    if (!key || !delta || !readable()) return;
    // Read and write in one transaction: another process's change in between is not lost.
    transaction([&] {
        long long sum = getNum(retrieve(*key)) + *delta;
        if (sum < 0) sum = 0;
        store(*key, hideNum(sum));
    });
}

// Replaces the value without reading the old one. It runs outside a transaction of its own, hence
// the explicit `checkSaved`.
void Db::updateNum(const std::optional<std::string>& key, std::optional<long long> number) {
    if (!key || !number || !readable()) return;
    store(*key, hideNum(*number));
    checkSaved();
}

// Can be run on a store already in use, because values that exist are left as they are. Callers
// must check for failed writes themselves.
void Db::initializeDb() {
    const auto& o = app_.options;
    auto start = [&](const char* item, long long value) {
        if (auto key = keyName(item)) storeIfNew(*key, hideNum(value));
    };
    start("coins", o.standardCoins);
    auto hint = [&](const char* type) {
        auto it = o.hintStartValues.find(type);
        // A hint type without a configured start value begins at 0.
        return it == o.hintStartValues.end() ? 0 : it->second;
    };
    start("bombs", hint("bomb"));
    start("reveals", hint("reveal"));
    storeIfNew(std::string(kNoteKey), kNote);
}

long long Db::getCoins() {
    return keyName("coins") ? getNum(retrieve(*keyName("coins"))) : 0;
}
long long Db::getBombs() {
    return keyName("bombs") ? getNum(retrieve(*keyName("bombs"))) : 0;
}
long long Db::getReveals() {
    return keyName("reveals") ? getNum(retrieve(*keyName("reveals"))) : 0;
}

void Db::changeCoins(long long delta, bool silent) {
    changeNum(keyName("coins"), delta);
    // Read back instead of computed from `delta`, because `changeNum` may have stopped at zero or
    // written nothing. The amount is current before the popup and `setCoins` run.
    app_.options.coinsAmount = static_cast<int>(getCoins());
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("coins", static_cast<double>(delta));
    if (app_.options.setCoins) app_.options.setCoins();
}

void Db::changeBombs(long long delta, bool silent) {
    changeNum(keyName("bombs"), delta);
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("bomb", static_cast<double>(delta));
    // Refreshed after the popup hook, so during that hook `bombsAmount` still holds the earlier
    // count. `changeReveals` uses the same order.
    app_.options.bombsAmount = static_cast<int>(getBombs());
}

void Db::changeReveals(long long delta, bool silent) {
    changeNum(keyName("reveals"), delta);
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("reveal", static_cast<double>(delta));
    app_.options.revealAmount = static_cast<int>(getReveals());
}

// A score is a riddle number starting at 1, so a missing key, an absent value, a damaged one and a
// stored 0 all come out as 1.
long long Db::decodeOr1(const std::optional<std::string>& key) {
    if (!key) return 1;
    const long long n = getNum(retrieve(*key));
    return n == 0 ? 1 : n;
}

long long Db::getScore(const std::string& category) {
    return decodeOr1(languageKey("score_" + category));
}
long long Db::getCompletedScore(const std::string& category) {
    return decodeOr1(languageKey("completedscore_" + category));
}
// Uses `keyName` and not `languageKey`, so this score is shared by all languages;
// `updateBonusCompletedScore` must use the same key.
long long Db::getBonusCompletedScore(const std::string& category) {
    return decodeOr1(keyName("completedscorebonus_" + category));
}

void Db::update(const std::optional<std::string>& key, long long old, long long value, bool force) {
    // Scores only go up unless forced. As `old` is at least 1 for an empty store, an unforced 1 is
    // not written, and the getter answers 1 anyway.
    if (old < value || force) updateNum(key, value);
}

void Db::updateScore(const std::string& category, long long value, bool force) {
    // The old score is read inside the transaction, so the comparison and the write belong
    // together and a higher score stored in between is not overwritten by a lower one.
    transaction([&] { update(languageKey("score_" + category), getScore(category), value, force); });
}
void Db::updateCompletedScore(const std::string& category, long long value, bool force) {
    transaction([&] {
        update(languageKey("completedscore_" + category), getCompletedScore(category), value, force);
    });
}
void Db::updateBonusCompletedScore(const std::string& category, long long value, bool force) {
    transaction([&] {
        update(keyName("completedscorebonus_" + category), getBonusCompletedScore(category), value, force);
    });
}

// A flag counts as set only when the stored text equals its full proof value. Any other text, like
// no text at all, means locked.
bool Db::isUnlocked(const std::string& name) {
    if (name.empty()) return false;
    auto key = keyName(name);
    auto proof = proofValue(name);
    if (!key || !proof) return false;
    auto v = retrieve(*key);
    return v && *v == *proof;
}

void Db::unlock(const std::string& name) {
    auto key = keyName(name);
    auto proof = proofValue(name);
    if (key && proof && readable()) {
        // Unlocking a flag that is already set writes the same proof again, so repeating the call
        // changes nothing in the store.
        store(*key, *proof);
        checkSaved();
    }
    trackEvent(app_, "unlocked_" + name, "db");
}

void Db::lock(const std::string& name) {
    // Locking removes the entry, since an absent value already reads as locked. The proof is
    // looked up only to make sure that the name is a flag.
    if (auto key = keyName(name); key && proofValue(name) && readable()) {
        remove(*key);
        checkSaved();
    }
    trackEvent(app_, "locked_" + name, "db");
}

}  // namespace riddle

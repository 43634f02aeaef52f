#include "framework/k_db.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <map>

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
    {"first_play", "472118603189009340983093311991122114431490139419715526187143423236356197770686517500562164982890777308127292406155223200907597304361918411196161483941488143204508502044652826694890"},
    {"ratemainmenu", "100792211547811981996939988259537090753608812461338884915770139458330611709234355996468052806321134950713838597223281727463431228834863521606548969852023860878960032920720384096514"},
    {"fb_loggedin", "411734237218174064112116377913023559069402908539982733646491794958293152306258271541809048968068269785583326531337190801835480561454806540803989030320308862761462818952631735389329"},
    {"fb_showedbetweenscreen", "975572689841389408997964879831908836527537057514805040866333607910184677920452482333960167706099580905586483561119342009957644447866913965798957371755932134399613230942431889429159"},
    {"fbsplash_shown", "262812774568913771113350264565910889052873832101362098499269918115671194487455101548535979723723234207763769013328262145408631521406586682690231893016201473620835851632811590391806"},
    {"notifications_scheduled", "518783939838725778791196616655635109325547615791521630825421960531120797133951671516632640974398592249558111824473300673565124610808151505865464261860716771032390040318014390354197"},
    {"completed_arcade", "266412818257802977631807824922585585347169575307389964181088846179184645994202499662711526789499302202640675973958974913581373500910379077927319026660830208011953700153463335745550"},
    {"completed_en", "234108149902086806101673264575124229732182709802927429366919655939176194089502569567444683758440233732786883904961558959427499120940703921824231429589986451350214508558835114827062"},
    {"completed_da", "652253886339667837634691325833243348044324904488841168726669191805290325262762935811112609175586293719378576670060580028416659897932480786994483931648379244292335931696029005957376"},
    {"completed_sv", "460150242633005796561812992479612925368925014672521579977694228464936036284578031821128063539087352990518394326484682786958604841659342300303391470725754510922120928063562398491973"},
    {"clue_arcade", "914226868135853636304094006362296330277344449652176642310812098688943417926214004861364132243944521518350009700490679219635177542291489416955066398122726707344264454841295377348518"},
    {"clue_en", "511392432430537067049759508983839032190871189302491326640278087156446695137655339539565449548089702549879463438832980498514620134313486905393629643432523107166158973287566965305869"},
    {"clue_da", "593014049498019140435255491685850482134615584172159103878198836542498264389367876485834422978280565422145436327084096015385261271205561521344094457558315618738287544212457036095521"},
    {"clue_sv", "607156233104925212366085075102908389034919536953718935251334497514015892771977719474320170190190998310200709084605682359110932004651227759075422663028123421515572685893262570489995"},
    {"extraclue_arcade", "569418541735437251111436360092846955051751492767696564218663328708214629789150194055604787692863184923978144050285847873137000193267088152330676534065013164805675005092704672492845"},
    {"extraclue_en", "325562037069673448517129816792109205880920034506025875092679169046264252586825674915720858751754395333936816882587254787003853499249454695937431968784890060034688797508292058464806"},
    {"extraclue_da", "200242496469129875712553661119374239488717012687911422853323780152604093272171150743230953244053719507282999124426886343189448685586890991296818420312423679818357896470126325024617"},
    {"extraclue_sv", "872635614619778949755105794514930964927055366495225499485725528463082327801739008432050698248867758465684233695607629258081798011247623745073039069613332709907905693540850375655263"},
    {"bonus_facebook", "524906516849441168900704770529063135475078690806846123100474588187925371083832967842325729428513471005438805431412796791358387050541083805233543956114519014218672422193000756171206"},
    {"bonus_fbinvite", "617773397360154501661867159551948793167911446459438176773163143138799350319510548020719561612231896835189887956764389077895984786757154775069344697369997085768915048416016953045380"},
    {"bonus_vungle", "423829784609229964024927539212564591800487504170231760132776755829142475068572738357830852422367374845942782998188447772624249565170847378145645489822524327078634750269524187371854"},
    {"bonus_twitter", "699891182975624003490181815325759803365249330460200680848350064777847745701711662051187458887441016940292259053740968305432265672435691228493404371706040851038065984734054210979796"},
    {"bonus_sms", "003566409583417792842219325175970555040609554396263489448451885458659550906257887708829325619547922947664670069726018968795598246771861211140098684037631699235295330105197120606266"},
    {"bonus_downloadapp", "368516402392190858010584548197547236672276580310951298187761832548200456062545644982215791748208586944100441705623331948448734639183897588505228879270389932511475301549136863374201"},
    {"bonus_rate", "724464531501932477284771289310417694202874526907693936615260534517922518472488698329679065485152113617661331015070208020861264883627369850297326252372576434445787541263068996329427"},
    {"bonus_moreapps", "018585265516716667525591057745168625590643378295178316404001657918031011021160731748380227898674438573878242479025967819696007689731938849189140534888364007125589474985869582162157"},
    {"bonus_instagramfollow", "238012205696106535030779725341704993348182775095956575846485348450447028403354062817395070189115008968296353864827546214504342974835345710391635031655096720771871978602921408539901"},
    {"bonus_twitterfollow", "810951888758267877351696324456561408147300149480918158455735542861447295500327977720205481425954538475775984679767582503529601181078986867407936137797866690164139728201314139076495"},
    {"bonus_fblike", "804649928688962700747019935986977623970622218638474328892039691954169166800507209731923192924797302084732288972032353146223360565349589311745307516694667791281673053756288711632303"},
    {"bonus_newsletter", "121884160323742599502289702967682357081487706835215360247010447987075408163426739902676378264958681931802653785511039254433839013633223234512248023428873196817497947936184332588759"},
    {"bonus_url1", "796358880067619751592519133213693247308563331441983869975361838730886130557401749013434380470496680813610140552580916539720082958778108124728647162547758068569255085917036264871198"},
    {"bonus_url2", "090076808241722317187282770378954489931369974084984069058102224012856467630340792745721298916228597223394195250598896595338889628481643859361833667176389936100352660444544865051554"},
    {"bonus_url3", "598945453389217256261794892811570483768972209082602566441338063422069687708024320378351317824643054795785291180783792098652700540684662404208204283000905526135996430943506438736202"},
    {"bonus_url4", "905266924977458271712275810267721155480005969869463333947119853453399268215138575574324689799162618129803824338998540053935745132172958464844223720041000093038407516376076219130631"},
    {"bonus_url5", "467600095675343187137080513094666683370366584464162426585481086192208899184919156524008044102330318371075437492325816226434041726699578806114006104595577522184525667367700169273896"},
    {"bonus_url6", "870893702119961448904793020639835595575296492207816990472311783400437999220101309598503439436567278539575389784777820432975938254465287877508571021253372056063811472837985758726039"},
};

// Filler lengths and multipliers of the hidden-number scheme. With these every body is
// between 100 and 999 characters long, so its length always takes three digits.
constexpr int F1 = 17, F2 = 23, F3 = 11, F4 = 19, F5 = 13, F6 = 21;
constexpr long long M1 = 7, M2 = 3;
// Beyond this a counter could overflow while being hidden.
constexpr long long kMaxHidden = 1000000000000000LL;

constexpr const char* kNote =
    "Progress lives here. The numbers check themselves: an edited value reads as zero.";

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

namespace hidden {

std::string encode(long long n, std::mt19937& rng) {
    if (n > kMaxHidden) n = kMaxHidden;
    if (n < -kMaxHidden) n = -kMaxHidden;
    std::uniform_int_distribution<int> d19(1, 9), d09(0, 9);
    const int D1 = d19(rng), D2 = d19(rng), D3 = d19(rng);
    const long long x = n * D1 + M1 * D2 - M2 * D3;
    const std::string V = std::to_string(x);
    const std::string L = std::to_string(V.size());
    const std::string K = std::to_string(L.size());
    auto R = [&](int k) {
        std::string s;
        for (int i = 0; i < k; ++i) s += static_cast<char>('0' + d09(rng));
        return s;
    };
    std::string body = R(F1) + V + R(F2) + L + K + R(F3) + std::to_string(D1) + R(F4) + std::to_string(D2) + R(F5) +
                       std::to_string(D3) + R(F6);
    return body + std::to_string(body.size());
}

Decoded decode(const std::optional<std::string>& text) {
    if (!text) return {0, Decode::Absent};
    const std::string& T = *text;
    const std::size_t N = T.size();
    if (N < 4 || !allDigits(std::string_view(T).substr(N - 3))) return {0, Decode::BadLength};
    if (std::stoul(T.substr(N - 3)) != N - 3) return {0, Decode::BadLength};
    // Positions count from the end, the last character being 1.
    auto has = [&](std::size_t pos) { return pos >= 1 && pos <= N; };
    auto at = [&](std::size_t pos) { return T[N - pos]; };
    auto digit = [&](std::size_t pos) -> int {
        if (!has(pos)) return -1;
        char c = at(pos);
        return c >= '0' && c <= '9' ? c - '0' : -1;
    };
    const std::size_t pD3 = 4 + F6, pD2 = pD3 + 1 + F5, pD1 = pD2 + 1 + F4, pK = pD1 + 1 + F3;
    const int D3 = digit(pD3), D2 = digit(pD2), D1 = digit(pD1), K = digit(pK);
    if (D3 < 0 || D2 < 0 || D1 <= 0 || K <= 0) return {0, Decode::BadFields};
    // L: the K characters just before K.
    if (!has(pK + K)) return {0, Decode::BadFields};
    const std::string Ltext = T.substr(N - (pK + K), K);
    if (!allDigits(Ltext) || Ltext.size() > 2) return {0, Decode::BadFields};
    const std::size_t L = std::stoul(Ltext);
    const std::size_t endV = pK + K + F2 + 1;
    if (L == 0 || L > 20 || !has(endV + L - 1)) return {0, Decode::BadFields};
    const std::string V = T.substr(N - (endV + L - 1), L);
    std::string_view digits = V;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    if (!allDigits(digits) || digits.size() > 18) return {0, Decode::BadFields};
    long long v = std::stoll(std::string(digits));
    if (negative) v = -v;
    const long long num = v - M1 * D2 + M2 * D3;
    if (num % D1 != 0) return {0, Decode::BadFields};
    return {num / D1, Decode::Ok};
}

}  // namespace hidden

void Db::open() {
    app_.options.dbName = "snd";
    if (!app_.storage) app_.storage = std::make_unique<engine::Storage>(engine::Storage::defaultPath(app_.files.documentsDir()));
    box_ = &app_.storage->box(app_.options.dbName);
    if (app_.options.testDb) clear();
    // Every change of the storage package is durable when the call returns, so switching on
    // its automatic saving needs nothing here.
    initializeDb();
}

std::optional<std::string> Db::keyName(const std::string& item) const {
    auto it = kKeyNames.find(item);
    if (it == kKeyNames.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Db::languageKey(const std::string& item) const {
    auto name = keyName(item);
    auto tag = kLanguageTags.find(app_.language);
    if (!name || tag == kLanguageTags.end()) return std::nullopt;
    return *name + tag->second;
}

std::optional<std::string> Db::proofValue(const std::string& flag) const {
    auto it = kProofs.find(flag);
    if (it == kProofs.end()) return std::nullopt;
    return it->second;
}

void Db::store(const std::string& key, const std::string& value) {
    if (box_) box_->store(key, value);
}
std::optional<std::string> Db::retrieve(const std::string& key) {
    if (!box_) return std::nullopt;
    return box_->retrieve(key);
}
void Db::storeIfNew(const std::string& key, const std::string& value) {
    if (box_) box_->storeIfNew(key, value);
}
void Db::remove(const std::string& key) {
    if (box_) box_->remove(key);
}
void Db::clear() {
    if (box_) box_->clear();
}

std::string Db::hideNum(long long number) { return hidden::encode(number, app_.random); }

long long Db::getNum(const std::optional<std::string>& text) {
    const auto d = hidden::decode(text);
    if (d.status == hidden::Decode::BadLength) trackEvent(app_, "haxxwarning_length", "db");
    if (d.status == hidden::Decode::BadFields) trackEvent(app_, "haxxwarning_fields", "db");
    return d.status == hidden::Decode::Ok ? d.value : 0;
}

void Db::changeNum(const std::optional<std::string>& key, std::optional<long long> delta) {
    if (!key || !delta) return;
    long long sum = getNum(retrieve(*key)) + *delta;
    if (sum < 0) sum = 0;
    store(*key, hideNum(sum));
}

void Db::updateNum(const std::optional<std::string>& key, std::optional<long long> number) {
    if (!key || !number) return;
    store(*key, hideNum(*number));
}

void Db::initializeDb() {
    const auto& o = app_.options;
    auto start = [&](const char* item, long long value) {
        if (auto key = keyName(item)) storeIfNew(*key, hideNum(value));
    };
    start("coins", o.standardCoins);
    auto hint = [&](const char* type) {
        auto it = o.hintStartValues.find(type);
        return it == o.hintStartValues.end() ? 0 : it->second;
    };
    start("bombs", hint("bomb"));
    start("reveals", hint("reveal"));
    storeIfNew(std::string(kNoteKey), kNote);
}

long long Db::getCoins() { return keyName("coins") ? getNum(retrieve(*keyName("coins"))) : 0; }
long long Db::getBombs() { return keyName("bombs") ? getNum(retrieve(*keyName("bombs"))) : 0; }
long long Db::getReveals() { return keyName("reveals") ? getNum(retrieve(*keyName("reveals"))) : 0; }

void Db::changeCoins(long long delta, bool silent) {
    changeNum(keyName("coins"), delta);
    app_.options.coinsAmount = static_cast<int>(getCoins());
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("coins", static_cast<double>(delta));
    if (app_.options.setCoins) app_.options.setCoins();
}

void Db::changeBombs(long long delta, bool silent) {
    changeNum(keyName("bombs"), delta);
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("bomb", static_cast<double>(delta));
    app_.options.bombsAmount = static_cast<int>(getBombs());
}

void Db::changeReveals(long long delta, bool silent) {
    changeNum(keyName("reveals"), delta);
    if (delta > 0 && !silent && app_.hooks.showPurchasePopup)
        app_.hooks.showPurchasePopup("reveal", static_cast<double>(delta));
    app_.options.revealAmount = static_cast<int>(getReveals());
}

long long Db::decodeOr1(const std::optional<std::string>& key) {
    if (!key) return 1;
    const long long n = getNum(retrieve(*key));
    return n == 0 ? 1 : n;
}

long long Db::getScore(const std::string& category) { return decodeOr1(languageKey("score_" + category)); }
long long Db::getCompletedScore(const std::string& category) {
    return decodeOr1(languageKey("completedscore_" + category));
}
long long Db::getBonusCompletedScore(const std::string& category) {
    return decodeOr1(keyName("completedscorebonus_" + category));
}

void Db::update(const std::optional<std::string>& key, long long old, long long value, bool force) {
    if (old < value || force) updateNum(key, value);
}

void Db::updateScore(const std::string& category, long long value, bool force) {
    update(languageKey("score_" + category), getScore(category), value, force);
}
void Db::updateCompletedScore(const std::string& category, long long value, bool force) {
    update(languageKey("completedscore_" + category), getCompletedScore(category), value, force);
}
void Db::updateBonusCompletedScore(const std::string& category, long long value, bool force) {
    update(keyName("completedscorebonus_" + category), getBonusCompletedScore(category), value, force);
}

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
    if (key && proof) store(*key, *proof);
    trackEvent(app_, "unlocked_" + name, "db");
}

void Db::lock(const std::string& name) {
    if (auto key = keyName(name); key && proofValue(name)) remove(*key);
    trackEvent(app_, "locked_" + name, "db");
}

}  // namespace riddle

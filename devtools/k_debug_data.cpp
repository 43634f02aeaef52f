// Working lists from which riddle entries were prepared. Only the generators' callers use
// them; a new batch is added at the top of its list, numbered on from the newest line.

#include <map>
#include <span>
#include <string_view>

#include "devtools/k_debug_generators.h"

namespace riddle::debug_data {

namespace {

// The lists are constant data, copied into strings once a caller first asks for one.
struct LanguageList {
    // The code that find() is asked for, such as "en" or "no". The map compares it byte for byte,
    // so "EN" or "en-GB" would not match "en" and would give the empty list. It views a string
    // literal, which lives as long as the program.
    std::string_view language;
    // Holds a pointer and a length, not the lines themselves. An array converts to it and brings
    // its own size along, so a line added to one of the arrays below is picked up with no count to
    // edit. Point it only at static data: a span over a temporary would dangle.
    std::span<const std::string_view> lines;
};

// Gives each line a std::string of its own, in the order of the array, because the accessors at
// the end hand out vectors of strings and not views. An empty span gives an empty vector. The text
// is copied byte for byte, so tabs, [[[...]]] marks and UTF-8 letters arrive unchanged.
std::vector<std::string> strings(std::span<const std::string_view> lines) {
    // The braces hold a pair of iterators, not two elements. A span's iterator does not convert to
    // std::string, so the vector's range constructor is chosen, and that one may build each string
    // explicitly from its view. The explicit step is needed, since a string_view never turns into
    // a std::string by itself.
    return {lines.begin(), lines.end()};
}

using Lists = std::map<std::string, std::vector<std::string>, std::less<>>;

// Turns a table of languages into a map that owns its text. It copies every language in the table,
// so callers run it once and keep the result in a static; running it per lookup would copy all the
// lists each time.
Lists byLanguage(std::span<const LanguageList> table) {
    Lists out;
    // emplace leaves an existing key alone, so if a language stood twice in the table the first
    // row would win and the second would vanish without a message. Keep one row per code, and put
    // new lines in that language's array. The order of the rows does not matter, as the map sorts
    // by code.
    for (const auto& list : table) out.emplace(std::string(list.language), strings(list.lines));
    return out;
}

// An unknown language gets an empty list.
const std::vector<std::string>& find(const Lists& lists, std::string_view language) {
    // The function returns a reference, so the empty list has to outlive the call. This one object
    // serves every unknown language, and being const it cannot be filled by one caller and then
    // seen by another.
    static const std::vector<std::string> none;
    // Looks up with the view itself and builds no temporary string. That works because Lists names
    // std::less<> as its comparator; with the map's default comparator this line would not
    // compile, as a string_view does not convert to the std::string key implicitly.
    auto it = lists.find(language);
    // Both arms are const vectors that live outside this call, `lists` being const too, so the
    // result refers to one of them and nothing is copied. If the arms had different types, a
    // temporary would be made and the returned reference would dangle.
    return it == lists.end() ? none : it->second;
}

// Titles are in lower case with plain ASCII letters and single spaces, and apostrophes are left
// out, as in "the clockmakers daughter". filmKeys strips nothing but spaces, so any other mark
// would end up in the key. Two titles that differ only in spacing would share one key: "snow
// drift" beside "snowdrift". Position counts as well, since pictureCredits picks a site by it: a
// title put in at the top moves "lantern harbour" from position 0 to 1 and so from the first site
// to the second, and shifts those after it likewise.
constexpr std::string_view kFilmTitles[] = {
    "lantern harbour",
    "the last ferry",
    "nine winters",
    "copper fox",
    "the midnight orchard",
    "paper kites",
    "seventh tide",
    "the silent garden",
    "hollow crown",
    "ember road",
    "glass lighthouse",
    "the wandering clock",
    "salt and sparrows",
    "the tin astronomer",
    "under the linden",
    "a house of reeds",
    "the brass compass",
    "winter bells",
    "the fog keeper",
    "river of lanterns",
    "the orange balloon",
    "northbound",
    "the clockmakers daughter",
    "seven small doors",
    "the quiet valley",
    "a map of rain",
    "the marble staircase",
    "blue harvest",
    "the sleeping bridge",
    "five lost mittens",
    "the lighthouse cat",
    "cloud factory",
    "the amber key",
    "long shadows",
    "the paper moon circus",
    "an autumn parade",
    "the iron orchard",
    "the postman of pine hill",
    "stormwatch",
    "the velvet train",
    "little thunder",
    "the beekeepers song",
    "crooked lane",
    "the last snowman",
    "the violet hour",
    "a box of echoes",
    "the forgotten pier",
    "summer of kites",
    "the glass forest",
    "the lonely tugboat",
    "harbour lights",
    "a song for the sea",
    "the painted horse",
    "the gold thread",
    "when the river sleeps",
    "the owl and the oar",
    "ten thousand steps",
    "the window cleaner",
    "moonlit market",
    "the patchwork giant",
    "the frozen canal",
    "the willow school",
    "the hundredth morning",
    "a suitcase of stars",
    "the crimson kite",
    "the ferrymans coat",
    "quiet thunder",
    "the stone whistle",
    "wildflower road",
    "the honey thief",
    "the rooftop choir",
    "a garden in winter",
    "the salt road",
    "the second sunrise",
    "the lamplighter",
    "the silver bicycle",
    "tidewater",
    "the kings cartographer",
    "a parcel for nora",
    "the dancing bear",
    "the cedar chest",
    "little lighthouse",
    "the fishermans wish",
    "the blue umbrella",
    "the whistling kettle",
    "a year of sundays",
    "the mapmakers son",
    "the tallest tree",
    "the sugar mill",
    "the lost ribbon",
    "a ladder to the moon",
    "the sandcastle king",
    "the evening train",
    "clockwork sparrow",
    "the sea glass box",
    "the candle maker",
    "a hat full of rain",
    "the ice skater",
    "the broken compass",
    "the yellow door",
    "midwinter",
    "the copper kettle",
    "the boy who counted waves",
    "the velvet fox",
    "the bridge of birds",
    "a lantern for lily",
    "the hidden meadow",
    "the chalk giant",
    "the weathervane",
    "the tailors thimble",
    "the ninth lighthouse",
    "snowdrift",
    "the puppet maker",
    "the crooked chimney",
    "the ferris wheel",
    "a kite for grandpa",
    "the harbour master",
    "the wooden whale",
    "the night gardener",
    "the kind stranger",
    "paper boats",
    "the tangled forest",
    "the rusty anchor",
    "the music box",
    "the last orchard",
    "the red sledge",
    "a pocket of wishes",
    "the bell tower",
    "the story thief",
    "the long winter road",
    "the starling",
    "the umbrella maker",
    "the green telescope",
    "a hundred mittens",
    "the seventh button",
    "the northern lamp",
    "the lost kingdom of pies",
    "the flying teacup",
    "the sailmaker",
    "the quiet captain",
    "the winter fair",
    "a tune for tomorrow",
    "the porcelain bird",
    "the lighthouse keepers wife",
    "the driftwood dog",
    "the golden hour",
    "the secret attic",
    "the far meadow",
    "the snow queen of elm street",
    "the paper lantern parade",
};

// Key, name (the answer), clue, extra clue; [[[...]]] marks a field to be checked again.
constexpr std::string_view kCelebritiesEn[] = {
    "c1\trobin hood\tHe robbed the rich to give to the poor.\tHe lived in Sherwood Forest.",
    "c2\tsherlock holmes\tA detective with a pipe and a violin.\t[[[He lived at 221B Baker "
    "Street.]]]",
    "c3\tcinderella\tShe lost a glass slipper at the ball.\tHer coach was a pumpkin.",
    "c4\tsanta claus\tHe brings presents on Christmas Eve.\tHis sleigh is pulled by reindeer.",
    "c5\tpinocchio\tHis nose grows when he lies.\tHe was carved from wood.",
    "c6\t[[[dracula]]]\tA count who sleeps in a coffin.\tHe fears garlic.",
    "c7\tsnow white\tShe bit into a poisoned apple.\tShe lived with seven dwarfs.",
    "c8\tlittle red riding hood\tShe took a basket to her grandmother.\tA wolf was waiting in the "
    "bed.",
    "c9\tpeter pan\tThe boy who never grew up.\tHe fights Captain Hook.",
    "c10\ttarzan\tHe was raised by apes in the jungle.\tHe swings from vine to vine.",
    "c11\tfrankenstein\tThe scientist who built a creature.\tHis name is often given to the "
    "monster.",
    "c12\tdon quixote\tA knight who fought windmills.\tHis squire was Sancho Panza.",
    "c13\thercules\tA hero of twelve great labours.\tHe was the son of Zeus.",
    "c14\tcleopatra\tThe last queen of ancient Egypt.\tShe loved Mark Antony.",
    "c15\tnapoleon\tAn emperor of France who crowned himself.\tHe lost at Waterloo.",
    "c16\tjulius caesar\tA Roman general who crossed the Rubicon.\tHe was stabbed on the Ides of "
    "March.",
    "c17\tmozart\tA child prodigy from Salzburg.\tHe wrote The Magic Flute.",
    "c18\tbeethoven\tHe went on composing after he went deaf.\tHis Ninth Symphony ends with an ode "
    "to joy.",
    "c19\teinstein\tThe scientist behind relativity.\t[[[E equals m c squared.]]]",
    "c20\tleonardo da vinci\tHe painted the Mona Lisa.\tHe drew flying machines.",
    "c21\tchristopher columbus\tHe sailed west in 1492.\tOne of his ships was the Santa Maria.",
    "c22\tmarco polo\tA Venetian who travelled to China.\tHe served Kublai Khan.",
    "c23\tgalileo galilei\tHe saw the moons of Jupiter through a telescope.\tThe Church put him on "
    "trial.",
    "c24\tisaac newton\tA falling apple made him think of gravity.\tHe wrote three laws of motion.",
    "c25\tmarie curie\tShe won the Nobel Prize twice.\tShe studied radium.",
    "c26\tcharles darwin\tHe wrote about the origin of species.\tHe sailed on the Beagle.",
    "c27\twilliam shakespeare\tHe wrote Romeo and Juliet.\tHe was born in Stratford-upon-Avon.",
    "c28\thans christian andersen\tHe wrote The Ugly Duckling.\tHe was born in Odense.",
    "c29\talice\tShe fell down a rabbit hole.\tShe went to a mad tea party.",
    "c30\tthe little mermaid\tShe gave up her voice for a pair of legs.\tHer statue sits by the "
    "harbour in Copenhagen.",
    "c31\trapunzel\tShe let down her long hair from a tower.\tA witch kept her locked away.",
    "c32\tsleeping beauty\tShe pricked her finger on a spindle.\tShe slept for a hundred years.",
    "c33\taladdin\tHe found a lamp with a genie inside.\tHe flew on a magic carpet.",
    "c34\todysseus\tHe spent ten years sailing home from Troy.\tHe blinded the Cyclops.",
    "c35\tking arthur\tHe pulled the sword from the stone.\tHis knights sat at a round table.",
    "c36\tmerlin\tThe wizard of Camelot.\tHe advised King Arthur.",
    "c37\tzorro\tA masked rider who signs with a Z.\tHe wears a black cape.",
    "c38\ttintin\tA young reporter with a quiff.\tHis dog is called Snowy.",
    "c39\tpippi longstocking\tThe strongest girl in the world.\tShe can lift her own horse.",
    "c40\tmickey mouse\tA mouse with big round ears.\tHis sweetheart is Minnie.",
    "c41\tcharlie chaplin\tA silent film tramp in a bowler hat.\tHe walked with a bamboo cane.",
    "c42\telvis presley\tThe King of Rock and Roll.\tHe lived at Graceland.",
    "c43\t[[[john lennon]]]\tHe sang Imagine.\tHe was one of the Beatles.",
    "c44\tneil armstrong\tThe first man on the Moon.\tOne small step for a man.",
    "c45\tmahatma gandhi\tHe led India to freedom without violence.\tHe walked to the sea to make "
    "salt.",
    "c46\tnelson mandela\tHe spent 27 years in prison.\tHe became president of South Africa.",
    "c47\tpablo picasso\tHe painted Guernica.\tHe helped invent cubism.",
    "c48\tvincent van gogh\tHe painted sunflowers and a starry night.\tHe cut off part of his own "
    "ear.",
    "c49\tthomas edison\tHe made a light bulb that lasted.\tHe invented the phonograph.",
    "c50\tjoan of arc\tA French farm girl who led an army.\tShe was burned at the stake.",
};

// The Danish lines use the same keys as the English ones, so c3 is "cinderella" there and
// "askepot" here. The key ties the languages together; a new figure needs the same number in each
// list. Letters and bytes differ: "rødhætte" has 8 letters but takes 10 bytes, since ø and æ are
// two bytes each in UTF-8. Answers may hold more than letters and spaces, such as the full stops
// in "h.c. andersen" and the apostrophe in "jeanne d'arc", and nothing here takes them out.
constexpr std::string_view kCelebritiesDa[] = {
    "c1\trobin hood\tHan stjal fra de rige og gav til de fattige.\tHan boede i Sherwood-skoven.",
    "c2\tsherlock holmes\tEn detektiv med pibe og violin.\t[[[Han boede i Baker Street 221B.]]]",
    "c3\taskepot\tHun tabte en glassko ved ballet.\tHendes karet var et græskar.",
    "c4\tjulemanden\tHan kommer med gaver juleaften.\tHans kane trækkes af rensdyr.",
    "c5\tpinocchio\tHans næse vokser, når han lyver.\tHan er skåret af træ.",
    "c6\t[[[dracula]]]\tEn greve, der sover i en kiste.\tHan frygter hvidløg.",
    "c7\tsnehvide\tHun bed i et forgiftet æble.\tHun boede hos syv dværge.",
    "c8\trødhætte\tHun bar en kurv ud til sin bedstemor.\tEn ulv lå og ventede i sengen.",
    "c9\tpeter pan\tDrengen, der aldrig blev voksen.\tHan kæmper mod Kaptajn Klo.",
    "c10\ttarzan\tHan voksede op blandt aber i junglen.\tHan svinger sig fra lian til lian.",
    "c11\tfrankenstein\tVidenskabsmanden, der byggede et væsen.\tMonsteret får tit hans navn.",
    "c12\tdon quijote\tEn ridder, der kæmpede mod vindmøller.\tHans væbner hed Sancho Panza.",
    "c13\therkules\tEn helt med tolv store bedrifter.\tHan var søn af Zeus.",
    "c14\tkleopatra\tDet gamle Egyptens sidste dronning.\tHun elskede Marcus Antonius.",
    "c15\tnapoleon\tEn fransk kejser, der kronede sig selv.\tHan tabte ved Waterloo.",
    "c16\tjulius cæsar\tEn romersk hærfører, der gik over Rubicon.\tHan blev dræbt på martsidus.",
    "c17\tmozart\tEt vidunderbarn fra Salzburg.\tHan skrev Tryllefløjten.",
    "c18\tbeethoven\tHan blev ved med at komponere, da han var blevet døv.\tHans niende symfoni "
    "ender med en ode til glæden.",
    "c19\teinstein\tVidenskabsmanden bag relativitetsteorien.\t[[[E er lig med m c i anden.]]]",
    "c20\tleonardo da vinci\tHan malede Mona Lisa.\tHan tegnede flyvemaskiner.",
    "c21\tchristoffer columbus\tHan sejlede mod vest i 1492.\tEt af hans skibe hed Santa Maria.",
    "c22\tmarco polo\tEn venetianer, der rejste til Kina.\tHan tjente Kublai Khan.",
    "c23\tgalileo galilei\tHan så Jupiters måner gennem en kikkert.\tKirken stillede ham for "
    "retten.",
    "c24\tisaac newton\tEt faldende æble fik ham til at tænke på tyngdekraften.\tHan skrev tre love "
    "om bevægelse.",
    "c25\tmarie curie\tHun fik nobelprisen to gange.\tHun forskede i radium.",
    "c26\tcharles darwin\tHan skrev om arternes oprindelse.\tHan sejlede med Beagle.",
    "c27\twilliam shakespeare\tHan skrev Romeo og Julie.\tHan blev født i Stratford-upon-Avon.",
    "c28\th.c. andersen\tHan skrev Den grimme ælling.\tHan blev født i Odense.",
    "c29\talice\tHun faldt ned i et kaninhul.\tHun var med til et tosset teselskab.",
    "c30\tden lille havfrue\tHun gav sin stemme for et par ben.\tHendes statue sidder ved "
    "Langelinie.",
    "c31\trapunzel\tHun lod sit lange hår hænge ned fra et tårn.\tEn heks holdt hende indespærret.",
    "c32\ttornerose\tHun stak sig på en ten.\tHun sov i hundrede år.",
    "c33\taladdin\tHan fandt en lampe med en ånd i.\tHan fløj på et flyvende tæppe.",
    "c34\todysseus\tHan brugte ti år på at sejle hjem fra Troja.\tHan blindede kyklopen.",
    "c35\tkong arthur\tHan trak sværdet ud af stenen.\tHans riddere sad ved et rundt bord.",
    "c36\tmerlin\tTroldmanden fra Camelot.\tHan gav kong Arthur råd.",
    "c37\tzorro\tEn maskeret rytter, der skriver et Z.\tHan bærer en sort kappe.",
    "c38\ttintin\tEn ung journalist med en lok i panden.\tHans hund hedder Terry.",
    "c39\tpippi langstrømpe\tVerdens stærkeste pige.\tHun kan løfte sin egen hest.",
    "c40\tmickey mouse\tEn mus med store, runde ører.\tHans kæreste hedder Minnie.",
    "c41\tcharlie chaplin\tEn stumfilmsvagabond med bowlerhat.\tHan gik med en bambusstok.",
    "c42\telvis presley\tRock and roll-kongen.\tHan boede på Graceland.",
    "c43\t[[[john lennon]]]\tHan sang Imagine.\tHan var en af Beatles.",
    "c44\tneil armstrong\tDen første mand på Månen.\tEt lille skridt for et menneske.",
    "c45\tmahatma gandhi\tHan førte Indien til frihed uden vold.\tHan gik til havet for at lave "
    "salt.",
    "c46\tnelson mandela\tHan sad 27 år i fængsel.\tHan blev Sydafrikas præsident.",
    "c47\tpablo picasso\tHan malede Guernica.\tHan var med til at skabe kubismen.",
    "c48\tvincent van gogh\tHan malede solsikker og en stjernenat.\tHan skar en del af sit øre af.",
    "c49\tthomas edison\tHan lavede en elpære, der holdt.\tHan opfandt fonografen.",
    "c50\tjeanne d'arc\tEn fransk bondepige, der førte en hær.\tHun blev brændt på bålet.",
};

// The German lines are matched by key but are not word-for-word translations. The extra clue
// follows the tale as it is told locally: at c3 the English list has a pumpkin coach, while this
// one has doves that help to sort lentils. When an answer changes, check that both clues still fit
// it. "weihnachtsmann" has exactly 14 letters, as many as the keyboard has tiles, and
// "rotkäppchen" has 11 letters in 12 bytes. A name can also shrink: c38 is only "tim" here, and
// the dog in its clue has its local name too.
constexpr std::string_view kCelebritiesDe[] = {
    "c1\trobin hood\tEr bestahl die Reichen und gab den Armen.\tEr lebte im Sherwood Forest.",
    "c2\tsherlock holmes\tEin Detektiv mit Pfeife und Geige.\t[[[Er wohnte in der Baker Street "
    "221B.]]]",
    "c3\taschenputtel\tSie verlor einen Schuh auf dem Ball.\tTauben halfen ihr beim Linsenlesen.",
    "c4\tweihnachtsmann\tEr bringt an Heiligabend Geschenke.\tSein Schlitten wird von Rentieren "
    "gezogen.",
    "c5\tpinocchio\tSeine Nase wächst, wenn er lügt.\tEr wurde aus Holz geschnitzt.",
    "c6\t[[[dracula]]]\tEin Graf, der in einem Sarg schläft.\tEr fürchtet Knoblauch.",
    "c7\tschneewittchen\tSie biss in einen vergifteten Apfel.\tSie wohnte bei sieben Zwergen.",
    "c8\trotkäppchen\tSie brachte der Großmutter einen Korb.\tIm Bett wartete der Wolf.",
    "c9\tpeter pan\tDer Junge, der nie erwachsen wurde.\tEr kämpft gegen Käpt'n Hook.",
    "c10\ttarzan\tEr wuchs bei Affen im Dschungel auf.\tEr schwingt sich von Liane zu Liane.",
    "c11\tfrankenstein\tDer Forscher, der ein Wesen erschuf.\tOft trägt das Monster seinen Namen.",
    "c12\tdon quijote\tEin Ritter, der gegen Windmühlen kämpfte.\tSein Knappe hieß Sancho Panza.",
    "c13\therkules\tEin Held mit zwölf großen Taten.\tEr war ein Sohn des Zeus.",
    "c14\tkleopatra\tDie letzte Königin des alten Ägypten.\tSie liebte Marcus Antonius.",
    "c15\tnapoleon\tEin Kaiser der Franzosen, der sich selbst krönte.\tEr verlor bei Waterloo.",
    "c16\tjulius cäsar\tEin römischer Feldherr, der den Rubikon überschritt.\tEr wurde an den Iden "
    "des März erstochen.",
    "c17\tmozart\tEin Wunderkind aus Salzburg.\tEr schrieb Die Zauberflöte.",
    "c18\tbeethoven\tEr komponierte weiter, als er taub geworden war.\tSeine Neunte endet mit der "
    "Ode an die Freude.",
    "c19\teinstein\tDer Forscher hinter der Relativitätstheorie.\t[[[E gleich m c Quadrat.]]]",
    "c20\tleonardo da vinci\tEr malte die Mona Lisa.\tEr zeichnete Flugmaschinen.",
    "c21\tchristoph kolumbus\tEr segelte 1492 nach Westen.\tEines seiner Schiffe hieß Santa Maria.",
    "c22\tmarco polo\tEin Venezianer, der bis nach China reiste.\tEr diente Kublai Khan.",
    "c23\tgalileo galilei\tEr sah die Monde des Jupiter durch ein Fernrohr.\tDie Kirche stellte ihn "
    "vor Gericht.",
    "c24\tisaac newton\tEin fallender Apfel brachte ihn auf die Schwerkraft.\tEr schrieb drei "
    "Bewegungsgesetze.",
    "c25\tmarie curie\tSie bekam zweimal den Nobelpreis.\tSie erforschte Radium.",
    "c26\tcharles darwin\tEr schrieb über die Entstehung der Arten.\tEr segelte mit der Beagle.",
    "c27\twilliam shakespeare\tEr schrieb Romeo und Julia.\tEr wurde in Stratford-upon-Avon "
    "geboren.",
    "c28\thans christian andersen\tEr schrieb Das hässliche Entlein.\tEr wurde in Odense geboren.",
    "c29\talice\tSie fiel in einen Kaninchenbau.\tSie saß an einer verrückten Teetafel.",
    "c30\tdie kleine meerjungfrau\tSie gab ihre Stimme für ein Paar Beine.\tIhre Statue sitzt am "
    "Hafen von Kopenhagen.",
    "c31\trapunzel\tSie ließ ihr langes Haar vom Turm herab.\tEine Hexe hielt sie gefangen.",
    "c32\tdornröschen\tSie stach sich an einer Spindel.\tSie schlief hundert Jahre lang.",
    "c33\taladdin\tEr fand eine Lampe mit einem Geist darin.\tEr flog auf einem fliegenden Teppich.",
    "c34\todysseus\tEr brauchte zehn Jahre für die Heimfahrt von Troja.\tEr blendete den Zyklopen.",
    "c35\tkönig artus\tEr zog das Schwert aus dem Stein.\tSeine Ritter saßen an einer runden Tafel.",
    "c36\tmerlin\tDer Zauberer von Camelot.\tEr beriet König Artus.",
    "c37\tzorro\tEin maskierter Reiter, der mit einem Z zeichnet.\tEr trägt einen schwarzen Umhang.",
    "c38\ttim\tEin junger Reporter mit Haartolle.\tSein Hund heißt Struppi.",
    "c39\tpippi langstrumpf\tDas stärkste Mädchen der Welt.\tSie kann ihr eigenes Pferd hochheben.",
    "c40\tmicky maus\tEine Maus mit großen runden Ohren.\tSeine Freundin heißt Minnie.",
    "c41\tcharlie chaplin\tEin Tramp des Stummfilms mit Melone.\tEr ging mit einem Bambusstock.",
    "c42\telvis presley\tDer König des Rock 'n' Roll.\tEr wohnte in Graceland.",
    "c43\t[[[john lennon]]]\tEr sang Imagine.\tEr war einer der Beatles.",
    "c44\tneil armstrong\tDer erste Mensch auf dem Mond.\tEin kleiner Schritt für einen Menschen.",
    "c45\tmahatma gandhi\tEr führte Indien ohne Gewalt in die Freiheit.\tEr marschierte ans Meer, "
    "um Salz zu gewinnen.",
    "c46\tnelson mandela\tEr saß 27 Jahre im Gefängnis.\tEr wurde Präsident von Südafrika.",
    "c47\tpablo picasso\tEr malte Guernica.\tEr erfand den Kubismus mit.",
    "c48\tvincent van gogh\tEr malte Sonnenblumen und eine Sternennacht.\tEr schnitt sich ein Stück "
    "vom Ohr ab.",
    "c49\tthomas edison\tEr baute eine Glühbirne, die lange hielt.\tEr erfand den Phonographen.",
    "c50\tjeanne d'arc\tEin französisches Bauernmädchen, das ein Heer anführte.\tSie wurde auf dem "
    "Scheiterhaufen verbrannt.",
};

// In the Spanish names the accents are part of the answer: "tarzán" is 6 letters in 7 bytes, and
// "cristóbal colón" is 14 letters without its space but 17 bytes with it. An article belongs to
// the answer where the name is used with one, as in "la sirenita" and "el rey arturo", so it
// counts as letters to be typed. The marks stand at the same four places as in the other
// languages: the extra clues of c2 and c19 and the names of c6 and c43. Here the accent in
// "[[[drácula]]]" lies inside the marks.
constexpr std::string_view kCelebritiesEs[] = {
    "c1\trobin hood\tRobaba a los ricos para dárselo a los pobres.\tVivía en el bosque de Sherwood.",
    "c2\tsherlock holmes\tUn detective con pipa y violín.\t[[[Vivía en el 221B de Baker Street.]]]",
    "c3\tcenicienta\tPerdió un zapato de cristal en el baile.\tSu carroza era una calabaza.",
    "c4\tpapá noel\tTrae regalos en Nochebuena.\tSu trineo lo tiran renos.",
    "c5\tpinocho\tLe crece la nariz cuando miente.\tEstá tallado en madera.",
    "c6\t[[[drácula]]]\tUn conde que duerme en un ataúd.\tLe teme al ajo.",
    "c7\tblancanieves\tMordió una manzana envenenada.\tVivía con siete enanitos.",
    "c8\tcaperucita roja\tLlevaba una cesta a su abuela.\tUn lobo la esperaba en la cama.",
    "c9\tpeter pan\tEl niño que nunca creció.\tLucha contra el capitán Garfio.",
    "c10\ttarzán\tLo criaron los simios en la selva.\tSe balancea de liana en liana.",
    "c11\tfrankenstein\tEl científico que construyó una criatura.\tAl monstruo se le suele dar su "
    "nombre.",
    "c12\tdon quijote\tUn caballero que luchó contra molinos de viento.\tSu escudero era Sancho "
    "Panza.",
    "c13\thércules\tUn héroe de doce grandes trabajos.\tEra hijo de Zeus.",
    "c14\tcleopatra\tLa última reina del antiguo Egipto.\tAmó a Marco Antonio.",
    "c15\tnapoleón\tUn emperador de Francia que se coronó a sí mismo.\tPerdió en Waterloo.",
    "c16\tjulio césar\tUn general romano que cruzó el Rubicón.\tLo apuñalaron en los idus de marzo.",
    "c17\tmozart\tUn niño prodigio de Salzburgo.\tCompuso La flauta mágica.",
    "c18\tbeethoven\tSiguió componiendo después de quedarse sordo.\tSu Novena termina con una oda a "
    "la alegría.",
    "c19\teinstein\tEl científico de la relatividad.\t[[[E igual a m c al cuadrado.]]]",
    "c20\tleonardo da vinci\tPintó la Mona Lisa.\tDibujó máquinas voladoras.",
    "c21\tcristóbal colón\tNavegó hacia el oeste en 1492.\tUno de sus barcos era la Santa María.",
    "c22\tmarco polo\tUn veneciano que viajó hasta China.\tSirvió a Kublai Kan.",
    "c23\tgalileo galilei\tVio las lunas de Júpiter con un telescopio.\tLa Iglesia lo juzgó.",
    "c24\tisaac newton\tUna manzana que cayó le hizo pensar en la gravedad.\tEscribió tres leyes "
    "del movimiento.",
    "c25\tmarie curie\tGanó dos veces el premio Nobel.\tEstudió el radio.",
    "c26\tcharles darwin\tEscribió sobre el origen de las especies.\tNavegó en el Beagle.",
    "c27\twilliam shakespeare\tEscribió Romeo y Julieta.\tNació en Stratford-upon-Avon.",
    "c28\thans christian andersen\tEscribió El patito feo.\tNació en Odense.",
    "c29\talicia\tCayó por la madriguera de un conejo.\tFue a una merienda de locos.",
    "c30\tla sirenita\tCambió su voz por un par de piernas.\tSu estatua está junto al puerto de "
    "Copenhague.",
    "c31\trapunzel\tDejaba caer su larga trenza desde una torre.\tUna bruja la tenía encerrada.",
    "c32\tla bella durmiente\tSe pinchó el dedo con un huso.\tDurmió cien años.",
    "c33\taladino\tEncontró una lámpara con un genio dentro.\tVolaba en una alfombra mágica.",
    "c34\tulises\tTardó diez años en volver a casa desde Troya.\tCegó al cíclope.",
    "c35\tel rey arturo\tSacó la espada de la piedra.\tSus caballeros se sentaban a una mesa "
    "redonda.",
    "c36\tmerlín\tEl mago de Camelot.\tAconsejaba al rey Arturo.",
    "c37\tzorro\tUn jinete enmascarado que firma con una Z.\tLleva una capa negra.",
    "c38\ttintín\tUn joven reportero con tupé.\tSu perro se llama Milú.",
    "c39\tpippi calzaslargas\tLa niña más fuerte del mundo.\tPuede levantar a su propio caballo.",
    "c40\tmickey mouse\tUn ratón de orejas grandes y redondas.\tSu novia se llama Minnie.",
    "c41\tcharlie chaplin\tUn vagabundo del cine mudo con bombín.\tCaminaba con un bastón de bambú.",
    "c42\telvis presley\tEl rey del rock and roll.\tVivía en Graceland.",
    "c43\t[[[john lennon]]]\tCantó Imagine.\tFue uno de los Beatles.",
    "c44\tneil armstrong\tEl primer hombre en la Luna.\tUn pequeño paso para un hombre.",
    "c45\tmahatma gandhi\tLlevó a la India a la libertad sin violencia.\tCaminó hasta el mar para "
    "hacer sal.",
    "c46\tnelson mandela\tPasó 27 años en la cárcel.\tFue presidente de Sudáfrica.",
    "c47\tpablo picasso\tPintó el Guernica.\tAyudó a crear el cubismo.",
    "c48\tvincent van gogh\tPintó girasoles y una noche estrellada.\tSe cortó parte de una oreja.",
    "c49\tthomas edison\tHizo una bombilla que duraba.\tInventó el fonógrafo.",
    "c50\tjuana de arco\tUna campesina francesa que dirigió un ejército.\tMurió en la hoguera.",
};

// French clues are full of apostrophes, which need no escape in a double-quoted literal; a double
// quote or a backslash would. The name "blanche-neige" carries a hyphen, which is not a space and
// so survives any step that drops only spaces. Some answers are shorter than in the other lists:
// c23 is the single word "galilée" and c45 has the surname alone, so do not expect the same number
// of words under one key. "cléopâtre" is 9 letters in 11 bytes.
constexpr std::string_view kCelebritiesFr[] = {
    "c1\trobin des bois\tIl volait les riches pour donner aux pauvres.\tIl vivait dans la forêt de "
    "Sherwood.",
    "c2\tsherlock holmes\tUn détective avec une pipe et un violon.\t[[[Il habitait au 221B Baker "
    "Street.]]]",
    "c3\tcendrillon\tElle a perdu une pantoufle de verre au bal.\tSon carrosse était une "
    "citrouille.",
    "c4\tpère noël\tIl apporte des cadeaux la nuit de Noël.\tSon traîneau est tiré par des rennes.",
    "c5\tpinocchio\tSon nez s'allonge quand il ment.\tIl a été taillé dans du bois.",
    "c6\t[[[dracula]]]\tUn comte qui dort dans un cercueil.\tIl craint l'ail.",
    "c7\tblanche-neige\tElle a croqué une pomme empoisonnée.\tElle vivait avec sept nains.",
    "c8\tle petit chaperon rouge\tElle portait un panier à sa grand-mère.\tUn loup l'attendait dans "
    "le lit.",
    "c9\tpeter pan\tLe garçon qui ne voulait pas grandir.\tIl se bat contre le capitaine Crochet.",
    "c10\ttarzan\tIl a été élevé par des singes dans la jungle.\tIl se balance de liane en liane.",
    "c11\tfrankenstein\tLe savant qui a fabriqué une créature.\tOn donne souvent son nom au "
    "monstre.",
    "c12\tdon quichotte\tUn chevalier qui se battait contre des moulins à vent.\tSon écuyer "
    "s'appelait Sancho Panza.",
    "c13\thercule\tUn héros aux douze travaux.\tIl était le fils de Zeus.",
    "c14\tcléopâtre\tLa dernière reine de l'Égypte ancienne.\tElle aimait Marc Antoine.",
    "c15\tnapoléon\tUn empereur des Français qui s'est couronné lui-même.\tIl a perdu à Waterloo.",
    "c16\tjules césar\tUn général romain qui a franchi le Rubicon.\tIl a été poignardé aux ides de "
    "mars.",
    "c17\tmozart\tUn enfant prodige de Salzbourg.\tIl a écrit La Flûte enchantée.",
    "c18\tbeethoven\tIl a continué à composer après être devenu sourd.\tSa Neuvième se termine par "
    "un hymne à la joie.",
    "c19\teinstein\tLe savant de la relativité.\t[[[E égale m c deux.]]]",
    "c20\tléonard de vinci\tIl a peint la Joconde.\tIl dessinait des machines volantes.",
    "c21\tchristophe colomb\tIl a navigué vers l'ouest en 1492.\tL'un de ses navires était la Santa "
    "María.",
    "c22\tmarco polo\tUn Vénitien qui a voyagé jusqu'en Chine.\tIl a servi Kubilai Khan.",
    "c23\tgalilée\tIl a vu les lunes de Jupiter dans une lunette.\tL'Église lui a fait un procès.",
    "c24\tisaac newton\tUne pomme qui tombe l'a fait penser à la gravitation.\tIl a écrit trois "
    "lois du mouvement.",
    "c25\tmarie curie\tElle a reçu deux fois le prix Nobel.\tElle a étudié le radium.",
    "c26\tcharles darwin\tIl a écrit sur l'origine des espèces.\tIl a navigué sur le Beagle.",
    "c27\twilliam shakespeare\tIl a écrit Roméo et Juliette.\tIl est né à Stratford-upon-Avon.",
    "c28\thans christian andersen\tIl a écrit Le Vilain Petit Canard.\tIl est né à Odense.",
    "c29\talice\tElle est tombée dans un terrier de lapin.\tElle a pris le thé chez des fous.",
    "c30\tla petite sirène\tElle a donné sa voix pour une paire de jambes.\tSa statue est assise au "
    "port de Copenhague.",
    "c31\traiponce\tElle laissait pendre ses longs cheveux d'une tour.\tUne sorcière la tenait "
    "enfermée.",
    "c32\tla belle au bois dormant\tElle s'est piqué le doigt à un fuseau.\tElle a dormi cent ans.",
    "c33\taladin\tIl a trouvé une lampe avec un génie dedans.\tIl volait sur un tapis magique.",
    "c34\tulysse\tIl a mis dix ans à rentrer de Troie.\tIl a aveuglé le cyclope.",
    "c35\tle roi arthur\tIl a retiré l'épée du rocher.\tSes chevaliers siégeaient à une table "
    "ronde.",
    "c36\tmerlin\tL'enchanteur de Camelot.\tIl conseillait le roi Arthur.",
    "c37\tzorro\tUn cavalier masqué qui signe d'un Z.\tIl porte une cape noire.",
    "c38\ttintin\tUn jeune reporter à la houppe.\tSon chien s'appelle Milou.",
    "c39\tfifi brindacier\tLa fille la plus forte du monde.\tElle peut soulever son propre cheval.",
    "c40\tmickey mouse\tUne souris aux grandes oreilles rondes.\tSon amoureuse s'appelle Minnie.",
    "c41\tcharlie chaplin\tUn vagabond du cinéma muet au chapeau melon.\tIl marchait avec une canne "
    "de bambou.",
    "c42\telvis presley\tLe roi du rock'n'roll.\tIl habitait à Graceland.",
    "c43\t[[[john lennon]]]\tIl a chanté Imagine.\tIl était l'un des Beatles.",
    "c44\tneil armstrong\tLe premier homme sur la Lune.\tUn petit pas pour l'homme.",
    "c45\tgandhi\tIl a mené l'Inde à la liberté sans violence.\tIl a marché jusqu'à la mer pour "
    "faire du sel.",
    "c46\tnelson mandela\tIl a passé 27 ans en prison.\tIl est devenu président de l'Afrique du "
    "Sud.",
    "c47\tpablo picasso\tIl a peint Guernica.\tIl a inventé le cubisme avec un ami.",
    "c48\tvincent van gogh\tIl a peint des tournesols et une nuit étoilée.\tIl s'est coupé un "
    "morceau d'oreille.",
    "c49\tthomas edison\tIl a fait une ampoule qui durait.\tIl a inventé le phonographe.",
    "c50\tjeanne d'arc\tUne jeune paysanne qui a mené une armée.\tElle a été brûlée sur le bûcher.",
};

// The Dutch names use unaccented letters only, so here an answer's byte count equals its character
// count: "sneeuwwitje" is 11 of both. Do not take that as a rule for code that reads these lists,
// as it fails for "snøhvit" in Norwegian and "snövit" in Swedish. Several figures have a local
// name with no likeness to the English one, such as "kuifje" at c38 and "doornroosje" at c32, so
// lines must be matched by key and never by name.
constexpr std::string_view kCelebritiesNl[] = {
    "c1\trobin hood\tHij beroofde de rijken om de armen te geven.\tHij woonde in Sherwood Forest.",
    "c2\tsherlock holmes\tEen detective met een pijp en een viool.\t[[[Hij woonde op Baker Street "
    "221B.]]]",
    "c3\tassepoester\tZe verloor een glazen muiltje op het bal.\tHaar koets was een pompoen.",
    "c4\tkerstman\tHij brengt cadeaus op kerstavond.\tZijn slee wordt getrokken door rendieren.",
    "c5\tpinokkio\tZijn neus groeit als hij liegt.\tHij is uit hout gesneden.",
    "c6\t[[[dracula]]]\tEen graaf die in een doodskist slaapt.\tHij is bang voor knoflook.",
    "c7\tsneeuwwitje\tZe beet in een vergiftigde appel.\tZe woonde bij zeven dwergen.",
    "c8\troodkapje\tZe bracht een mandje naar haar grootmoeder.\tIn het bed lag een wolf te "
    "wachten.",
    "c9\tpeter pan\tDe jongen die nooit groot werd.\tHij vecht tegen Kapitein Haak.",
    "c10\ttarzan\tHij werd door apen grootgebracht in de jungle.\tHij slingert van liaan naar "
    "liaan.",
    "c11\tfrankenstein\tDe geleerde die een wezen bouwde.\tHet monster krijgt vaak zijn naam.",
    "c12\tdon quichot\tEen ridder die tegen windmolens vocht.\tZijn schildknaap was Sancho Panza.",
    "c13\thercules\tEen held met twaalf grote werken.\tHij was een zoon van Zeus.",
    "c14\tcleopatra\tDe laatste koningin van het oude Egypte.\tZe hield van Marcus Antonius.",
    "c15\tnapoleon\tEen keizer van Frankrijk die zichzelf kroonde.\tHij verloor bij Waterloo.",
    "c16\tjulius caesar\tEen Romeinse veldheer die de Rubicon overstak.\tHij werd op de iden van "
    "maart doodgestoken.",
    "c17\tmozart\tEen wonderkind uit Salzburg.\tHij schreef De toverfluit.",
    "c18\tbeethoven\tHij bleef componeren toen hij doof was geworden.\tZijn Negende eindigt met een "
    "ode aan de vreugde.",
    "c19\teinstein\tDe geleerde achter de relativiteitstheorie.\t[[[E is m c kwadraat.]]]",
    "c20\tleonardo da vinci\tHij schilderde de Mona Lisa.\tHij tekende vliegmachines.",
    "c21\tchristoffel columbus\tHij zeilde in 1492 naar het westen.\tEen van zijn schepen was de "
    "Santa Maria.",
    "c22\tmarco polo\tEen Venetiaan die naar China reisde.\tHij diende Koeblai Khan.",
    "c23\tgalileo galilei\tHij zag de manen van Jupiter door een telescoop.\tDe kerk stelde hem "
    "terecht.",
    "c24\tisaac newton\tEen vallende appel bracht hem op de zwaartekracht.\tHij schreef drie "
    "bewegingswetten.",
    "c25\tmarie curie\tZe won twee keer de Nobelprijs.\tZe deed onderzoek naar radium.",
    "c26\tcharles darwin\tHij schreef over het ontstaan van soorten.\tHij voer mee op de Beagle.",
    "c27\twilliam shakespeare\tHij schreef Romeo en Julia.\tHij werd geboren in "
    "Stratford-upon-Avon.",
    "c28\thans christian andersen\tHij schreef Het lelijke jonge eendje.\tHij werd geboren in "
    "Odense.",
    "c29\talice\tZe viel in een konijnenhol.\tZe ging naar een gekke theevisite.",
    "c30\tde kleine zeemeermin\tZe gaf haar stem op voor een paar benen.\tHaar beeld zit bij de "
    "haven van Kopenhagen.",
    "c31\trapunzel\tZe liet haar lange haar uit een toren zakken.\tEen heks hield haar opgesloten.",
    "c32\tdoornroosje\tZe prikte zich aan een spinnewiel.\tZe sliep honderd jaar.",
    "c33\taladdin\tHij vond een lamp met een geest erin.\tHij vloog op een vliegend tapijt.",
    "c34\todysseus\tHij deed tien jaar over de thuisreis uit Troje.\tHij verblindde de cycloop.",
    "c35\tkoning arthur\tHij trok het zwaard uit de steen.\tZijn ridders zaten aan een ronde tafel.",
    "c36\tmerlijn\tDe tovenaar van Camelot.\tHij gaf koning Arthur raad.",
    "c37\tzorro\tEen gemaskerde ruiter die met een Z tekent.\tHij draagt een zwarte cape.",
    "c38\tkuifje\tEen jonge verslaggever met een kuif.\tZijn hond heet Bobbie.",
    "c39\tpippi langkous\tHet sterkste meisje van de wereld.\tZe kan haar eigen paard optillen.",
    "c40\tmickey mouse\tEen muis met grote ronde oren.\tZijn vriendinnetje heet Minnie.",
    "c41\tcharlie chaplin\tEen zwerver uit de stomme film met een bolhoed.\tHij liep met een bamboe "
    "wandelstok.",
    "c42\telvis presley\tDe koning van de rock-'n-roll.\tHij woonde op Graceland.",
    "c43\t[[[john lennon]]]\tHij zong Imagine.\tHij was een van de Beatles.",
    "c44\tneil armstrong\tDe eerste mens op de maan.\tEen kleine stap voor een mens.",
    "c45\tmahatma gandhi\tHij leidde India zonder geweld naar de vrijheid.\tHij liep naar de zee om "
    "zout te maken.",
    "c46\tnelson mandela\tHij zat 27 jaar in de gevangenis.\tHij werd president van Zuid-Afrika.",
    "c47\tpablo picasso\tHij schilderde Guernica.\tHij hielp het kubisme uitvinden.",
    "c48\tvincent van gogh\tHij schilderde zonnebloemen en een sterrennacht.\tHij sneed een stuk "
    "van zijn oor af.",
    "c49\tthomas edison\tHij maakte een gloeilamp die lang brandde.\tHij vond de fonograaf uit.",
    "c50\tjeanne d'arc\tEen Franse boerendochter die een leger aanvoerde.\tZe werd op de "
    "brandstapel verbrand.",
};

// Norwegian is close to Danish but is a list of its own, and the answers often differ by a letter
// or two: "askepott" against "askepot", "trapunsel" against "rapunzel", "den lille havfruen"
// against "den lille havfrue". A line copied over from the Danish list would therefore look right
// and still spell the wrong answer. Other names part completely, such as "mikke mus" at c40. The
// list is registered under "no", so a lookup with "nb" or "nn" finds nothing.
constexpr std::string_view kCelebritiesNo[] = {
    "c1\trobin hood\tHan stjal fra de rike og ga til de fattige.\tHan bodde i Sherwood-skogen.",
    "c2\tsherlock holmes\tEn detektiv med pipe og fiolin.\t[[[Han bodde i Baker Street 221B.]]]",
    "c3\taskepott\tHun mistet en glassko på ballet.\tVognen hennes var et gresskar.",
    "c4\tjulenissen\tHan kommer med gaver på julaften.\tSleden hans trekkes av reinsdyr.",
    "c5\tpinocchio\tNesen hans vokser når han lyver.\tHan er skåret ut av tre.",
    "c6\t[[[dracula]]]\tEn greve som sover i en kiste.\tHan er redd for hvitløk.",
    "c7\tsnøhvit\tHun bet i et forgiftet eple.\tHun bodde hos sju dverger.",
    "c8\trødhette\tHun gikk med en kurv til bestemoren sin.\tEn ulv lå og ventet i senga.",
    "c9\tpeter pan\tGutten som aldri ble voksen.\tHan slåss mot Kaptein Krok.",
    "c10\ttarzan\tHan vokste opp blant aper i jungelen.\tHan svinger seg fra lian til lian.",
    "c11\tfrankenstein\tForskeren som bygde et vesen.\tMonsteret får ofte navnet hans.",
    "c12\tdon quijote\tEn ridder som kjempet mot vindmøller.\tVæpneren hans het Sancho Panza.",
    "c13\therkules\tEn helt med tolv store bragder.\tHan var sønn av Zevs.",
    "c14\tkleopatra\tDet gamle Egypts siste dronning.\tHun elsket Marcus Antonius.",
    "c15\tnapoleon\tEn fransk keiser som kronet seg selv.\tHan tapte ved Waterloo.",
    "c16\tjulius cæsar\tEn romersk hærfører som krysset Rubicon.\tHan ble knivstukket på midten av "
    "mars.",
    "c17\tmozart\tEt vidunderbarn fra Salzburg.\tHan skrev Tryllefløyten.",
    "c18\tbeethoven\tHan fortsatte å komponere etter at han ble døv.\tHans niende symfoni ender med "
    "en ode til gleden.",
    "c19\teinstein\tForskeren bak relativitetsteorien.\t[[[E er lik m c i andre.]]]",
    "c20\tleonardo da vinci\tHan malte Mona Lisa.\tHan tegnet flygemaskiner.",
    "c21\tchristofer columbus\tHan seilte vestover i 1492.\tEt av skipene hans het Santa Maria.",
    "c22\tmarco polo\tEn venetianer som reiste til Kina.\tHan tjente Kublai Khan.",
    "c23\tgalileo galilei\tHan så Jupiters måner gjennom en kikkert.\tKirken stilte ham for retten.",
    "c24\tisaac newton\tEt eple som falt fikk ham til å tenke på tyngdekraften.\tHan skrev tre "
    "lover om bevegelse.",
    "c25\tmarie curie\tHun fikk nobelprisen to ganger.\tHun forsket på radium.",
    "c26\tcharles darwin\tHan skrev om artenes opprinnelse.\tHan seilte med Beagle.",
    "c27\twilliam shakespeare\tHan skrev Romeo og Julie.\tHan ble født i Stratford-upon-Avon.",
    "c28\th.c. andersen\tHan skrev Den stygge andungen.\tHan ble født i Odense.",
    "c29\talice\tHun falt ned i et kaninhull.\tHun var med i et gal teselskap.",
    "c30\tden lille havfruen\tHun ga bort stemmen sin for et par bein.\tStatuen hennes sitter ved "
    "havna i København.",
    "c31\trapunsel\tHun slapp det lange håret sitt ned fra et tårn.\tEn heks holdt henne "
    "innesperret.",
    "c32\ttornerose\tHun stakk seg på en rokk.\tHun sov i hundre år.",
    "c33\taladdin\tHan fant en lampe med en ånd i.\tHan fløy på et flygende teppe.",
    "c34\todyssevs\tHan brukte ti år på å seile hjem fra Troja.\tHan blindet kyklopen.",
    "c35\tkong arthur\tHan trakk sverdet ut av steinen.\tRidderne hans satt ved et rundt bord.",
    "c36\tmerlin\tTrollmannen fra Camelot.\tHan ga kong Arthur råd.",
    "c37\tzorro\tEn maskert rytter som skriver en Z.\tHan bærer en svart kappe.",
    "c38\ttintin\tEn ung journalist med en lugg som står opp.\tHunden hans heter Terry.",
    "c39\tpippi langstrømpe\tVerdens sterkeste jente.\tHun kan løfte sin egen hest.",
    "c40\tmikke mus\tEn mus med store, runde ører.\tKjæresten hans heter Minni.",
    "c41\tcharlie chaplin\tEn stumfilmlandstryker med bowlerhatt.\tHan gikk med en bambusstokk.",
    "c42\telvis presley\tRock'n'roll-kongen.\tHan bodde på Graceland.",
    "c43\t[[[john lennon]]]\tHan sang Imagine.\tHan var en av Beatles.",
    "c44\tneil armstrong\tDen første mannen på månen.\tEt lite skritt for et menneske.",
    "c45\tmahatma gandhi\tHan førte India til frihet uten vold.\tHan gikk til havet for å lage "
    "salt.",
    "c46\tnelson mandela\tHan satt 27 år i fengsel.\tHan ble president i Sør-Afrika.",
    "c47\tpablo picasso\tHan malte Guernica.\tHan var med på å skape kubismen.",
    "c48\tvincent van gogh\tHan malte solsikker og en stjernenatt.\tHan skar av en del av sitt eget "
    "øre.",
    "c49\tthomas edison\tHan lagde en lyspære som varte.\tHan fant opp fonografen.",
    "c50\tjeanne d'arc\tEn fransk bondejente som ledet en hær.\tHun ble brent på bålet.",
};

// The Swedish lines follow the same four-field layout and the keys c1 to c50. Names inside the
// clues are local as well: the dog at c38 is called Milou here but Terry in the Danish and
// Norwegian lists, so a clue cannot be carried over from a neighbouring language unread.
// "törnrosa" is 8 letters in 9 bytes. Where a line is too long for one source row, two literals
// stand side by side and the compiler joins them, as at c16; the space at the end of the first
// part is the only thing that keeps the words apart.
constexpr std::string_view kCelebritiesSv[] = {
    "c1\trobin hood\tHan stal från de rika och gav till de fattiga.\tHan bodde i Sherwoodskogen.",
    "c2\tsherlock holmes\tEn detektiv med pipa och fiol.\t[[[Han bodde på Baker Street 221B.]]]",
    "c3\taskungen\tHon tappade en glasko på balen.\tHennes vagn var en pumpa.",
    "c4\tjultomten\tHan kommer med julklappar på julafton.\tHans släde dras av renar.",
    "c5\tpinocchio\tHans näsa växer när han ljuger.\tHan är snidad av trä.",
    "c6\t[[[dracula]]]\tEn greve som sover i en kista.\tHan är rädd för vitlök.",
    "c7\tsnövit\tHon bet i ett förgiftat äpple.\tHon bodde hos sju dvärgar.",
    "c8\trödluvan\tHon gick med en korg till sin mormor.\tEn varg låg och väntade i sängen.",
    "c9\tpeter pan\tPojken som aldrig blev vuxen.\tHan slåss mot Kapten Krok.",
    "c10\ttarzan\tHan växte upp bland apor i djungeln.\tHan svingar sig från lian till lian.",
    "c11\tfrankenstein\tForskaren som byggde en varelse.\tMonstret får ofta hans namn.",
    "c12\tdon quijote\tEn riddare som slogs mot väderkvarnar.\tHans väpnare hette Sancho Panza.",
    "c13\therkules\tEn hjälte med tolv stora stordåd.\tHan var son till Zeus.",
    "c14\tkleopatra\tDet gamla Egyptens sista drottning.\tHon älskade Marcus Antonius.",
    "c15\tnapoleon\tEn fransk kejsare som krönte sig själv.\tHan förlorade vid Waterloo.",
    "c16\tjulius caesar\tEn romersk fältherre som gick över Rubicon.\tHan knivhöggs vid idus i "
    "mars.",
    "c17\tmozart\tEtt underbarn från Salzburg.\tHan skrev Trollflöjten.",
    "c18\tbeethoven\tHan fortsatte att komponera när han blivit döv.\tHans nionde symfoni slutar "
    "med en ode till glädjen.",
    "c19\teinstein\tForskaren bakom relativitetsteorin.\t[[[E är lika med m c i kvadrat.]]]",
    "c20\tleonardo da vinci\tHan målade Mona Lisa.\tHan ritade flygmaskiner.",
    "c21\tchristofer columbus\tHan seglade västerut 1492.\tEtt av hans skepp hette Santa Maria.",
    "c22\tmarco polo\tEn venetianare som reste till Kina.\tHan tjänade Kublai khan.",
    "c23\tgalileo galilei\tHan såg Jupiters månar genom en kikare.\tKyrkan ställde honom inför "
    "rätta.",
    "c24\tisaac newton\tEtt fallande äpple fick honom att tänka på tyngdkraften.\tHan skrev tre "
    "rörelselagar.",
    "c25\tmarie curie\tHon fick nobelpriset två gånger.\tHon forskade om radium.",
    "c26\tcharles darwin\tHan skrev om arternas uppkomst.\tHan seglade med Beagle.",
    "c27\twilliam shakespeare\tHan skrev Romeo och Julia.\tHan föddes i Stratford-upon-Avon.",
    "c28\th.c. andersen\tHan skrev Den fula ankungen.\tHan föddes i Odense.",
    "c29\talice\tHon föll ner i ett kaninhål.\tHon var med på ett galet teparty.",
    "c30\tden lilla sjöjungfrun\tHon gav bort sin röst för ett par ben.\tHennes staty sitter vid "
    "hamnen i Köpenhamn.",
    "c31\trapunzel\tHon släppte ner sitt långa hår från ett torn.\tEn häxa höll henne inlåst.",
    "c32\ttörnrosa\tHon stack sig på en slända.\tHon sov i hundra år.",
    "c33\taladdin\tHan hittade en lampa med en ande i.\tHan flög på en flygande matta.",
    "c34\todysseus\tHan behövde tio år för att segla hem från Troja.\tHan förblindade cyklopen.",
    "c35\tkung arthur\tHan drog svärdet ur stenen.\tHans riddare satt vid ett runt bord.",
    "c36\tmerlin\tTrollkarlen i Camelot.\tHan gav kung Arthur råd.",
    "c37\tzorro\tEn maskerad ryttare som skriver ett Z.\tHan bär en svart cape.",
    "c38\ttintin\tEn ung reporter med en tuppkam.\tHans hund heter Milou.",
    "c39\tpippi långstrump\tVärldens starkaste flicka.\tHon kan lyfta sin egen häst.",
    "c40\tmusse pigg\tEn mus med stora runda öron.\tHans flickvän heter Mimmi.",
    "c41\tcharlie chaplin\tEn luffare från stumfilmen med plommonstop.\tHan gick med en bambukäpp.",
    "c42\telvis presley\tRock'n'rollens kung.\tHan bodde på Graceland.",
    "c43\t[[[john lennon]]]\tHan sjöng Imagine.\tHan var en av Beatles.",
    "c44\tneil armstrong\tDen första människan på månen.\tEtt litet steg för en människa.",
    "c45\tmahatma gandhi\tHan ledde Indien till frihet utan våld.\tHan gick till havet för att göra "
    "salt.",
    "c46\tnelson mandela\tHan satt 27 år i fängelse.\tHan blev president i Sydafrika.",
    "c47\tpablo picasso\tHan målade Guernica.\tHan var med och skapade kubismen.",
    "c48\tvincent van gogh\tHan målade solrosor och en stjärnnatt.\tHan skar av en bit av sitt eget "
    "öra.",
    "c49\tthomas edison\tHan gjorde en glödlampa som höll.\tHan uppfann fonografen.",
    "c50\tjeanne d'arc\tEn fransk bondflicka som ledde en armé.\tHon brändes på bål.",
};

// Ties each code to its array. Nothing checks that the two belong together: a code paired with the
// wrong array would compile and hand out the wrong language. A new language needs a row here and
// its code in celebrityLanguages(); with only the row, callers that loop over the codes never
// reach it, and with only the code they get an empty list. Each array turns into a span by itself,
// so the arrays may have different lengths.
constexpr LanguageList kCelebrities[] = {
    {"en", kCelebritiesEn}, {"da", kCelebritiesDa}, {"de", kCelebritiesDe}, {"es", kCelebritiesEs},
    {"fr", kCelebritiesFr}, {"nl", kCelebritiesNl}, {"no", kCelebritiesNo}, {"sv", kCelebritiesSv},
};

// Keys count down, as each batch was numbered from its newest line.
constexpr std::string_view kRiddlesEn[] = {
    "new_397\tcandle\tI grow shorter the longer I stand. What am I?",
    "new_396\techo\tI answer you from the mountains without a mouth. What am I?",
    "new_395\tumbrella\tI open up when the sky starts to cry. What am I?",
    "new_394\tice cream\tI am cold and sweet and melt in the summer sun. What am I?",
    "new_393\tshadow\tI follow you all day but vanish in the dark. What am I?",
    "new_392\tkey\tI open doors but have no hands. What am I?",
    "new_391\tclock\tI have a face and two hands but cannot wave. What am I?",
    "new_390\ttowel\tThe more I dry, the wetter I get. What am I?",
    "new_389\tmap\tI have cities but no houses and rivers but no water. What am I?",
    "new_388\tegg\tYou must break me before you can use me. What am I?",
    "new_387\tsponge\tI am full of holes but still hold water. What am I?",
    "new_386\tstamp\tI travel the world while staying in one corner. What am I?",
    "new_385\tteapot\tI have a spout and a lid and I warm your afternoon. What am I?",
    "new_384\tpillow\tI hold your head all night and never complain. What am I?",
    "new_383\tcomb\tI have teeth but never bite. What am I?",
    "new_382\tneedle\tI have one eye but cannot see. What am I?",
    "new_381\triver\tI run but never walk, and I have a mouth but never talk. What am I?",
    "new_380\tmirror\tI show your face but have none of my own. What am I?",
    "new_379\tsnowman\tI am born in winter and melt away in spring. What am I?",
    "new_378\tbottle\tI have a neck but no head. What am I?",
    "new_377\tpiano\tI have many keys but open no locks. What am I?",
    "new_376\tladder\tYou climb me to go up and climb me to come down. What am I?",
    "new_375\tbook\tI have leaves but no branches and a spine but no bones. What am I?",
    "new_374\thole\tThe more you take from me, the bigger I get. What am I?",
    "new_373\tfootsteps\tThe more of me you make, the more you leave behind. What am I?",
    "new_372\tglove\tI have five fingers but no flesh or bone. What am I?",
    "new_371\tkite\tI fly on a string but have no wings. What am I?",
    "new_370\tbell\tI ring but have no phone. What am I?",
    "new_369\tonion\tI make you cry without saying a word. What am I?",
    "new_368\tpencil\tI am sharpened to be useful and grow shorter with every word. What am I?",
    "new_367\twind\tYou cannot see me, but you can watch me bend the trees. What am I?",
    "new_366\trainbow\tI come after the rain with seven colours. What am I?",
    "new_365\tfire\tFeed me and I live, give me a drink and I die. What am I?",
    "new_364\tname\tIt belongs to you, but others use it more than you do. What is it?",
    "new_363\tsilence\tSay my name and I am gone. What am I?",
    "new_362\tsecret\tOnce I am told, I am not what I was. What am I?",
    "new_361\ttomorrow\tI am always coming but never arrive. What am I?",
    "new_360\tage\tI go up and never come down. What am I?",
    "new_359\tdarkness\tThe more of me there is, the less you see. What am I?",
    "new_358\tpromise\tI can be made and kept, but also broken. What am I?",
    "new_357\tenvelope\tI carry a letter but cannot read. What am I?",
    "new_356\tbridge\tI help you cross the water without getting wet. What am I?",
    "new_355\tanchor\tI hold a ship still while lying on the bottom. What am I?",
    "new_354\tlighthouse\tI stand by the sea and blink through the night. What am I?",
    "new_353\tmoon\tI change my shape every night but I am always round. What am I?",
    "new_352\tstar\tI twinkle at night but I am really a huge sun. What am I?",
    "new_351\tsnail\tI carry my house on my back and leave a silver trail. What am I?",
    "new_350\tspider\tI spin a web but never weave cloth. What am I?",
    "new_349\tbee\tI make something sweet and sting if you bother me. What am I?",
    "new_348\towl\tI stay awake all night and ask who is there. What am I?",
    "new_347\tcat\tI purr when I am happy and land on my feet. What am I?",
    "new_346\tpenguin\tI am a bird in a tuxedo who cannot fly. What am I?",
    "new_345\tgiraffe\tMy neck is long enough to eat from the treetops. What am I?",
    "new_344\tturtle\tI am slow, I have a shell, and I can live for a hundred years. What am I?",
    "new_343\tfrog\tI start life with a tail and end it with a croak. What am I?",
    "new_342\tbutterfly\tI was a caterpillar before I had wings. What am I?",
    "new_341\tsquirrel\tI bury nuts in autumn and forget where. What am I?",
    "new_340\thedgehog\tI am covered in spikes and roll into a ball. What am I?",
    "new_339\tbread\tI rise in the oven and fall in the toaster. What am I?",
    "new_338\tpopcorn\tI jump in the pan when I get hot. What am I?",
    "new_337\tbanana\tI am yellow, curved and I slip under your feet. What am I?",
    "new_336\tpepper\tI make you sneeze from the shaker. What am I?",
    "new_335\thoney\tBees make me and bears love me. What am I?",
    "new_334\tsoup\tYou eat me with a spoon when you have a cold. What am I?",
    "new_333\tpancake\tI am flipped in the pan and eaten with syrup. What am I?",
    "new_332\tcheese\tI am made from milk and mice are said to love me. What am I?",
    "new_331\tthunder\tI roar after the lightning. What am I?",
    "new_330\tfog\tI make the world disappear without taking anything away. What am I?",
    "new_329\ticicle\tI hang from the roof and drip when the sun comes out. What am I?",
    "new_328\tsand\tI fill the desert and the hourglass. What am I?",
    "new_327\twave\tI roll onto the beach and slide back again. What am I?",
    "new_326\tpillow fight\tA battle where feathers fly and nobody gets hurt. What is it?",
    "new_325\tbirthday\tI come once a year and bring a cake with candles. What am I?",
    "new_324\talarm clock\tI wake you up in the morning whether you like it or not. What am I?",
    "new_323\thomework\tI follow you home from school every day. What am I?",
};

// Three fields here instead of four: key, answer, riddle. The numbering is this language's own,
// from new_73 down to new_1, so the next batch starts at new_74. A key does not name the same
// riddle in another list: new_70 is "glass" (ice cream) here and "stearinlys" (candle) in Danish,
// so a key is only unique together with its language. Answers may contain a space, as in "i
// morgon". Some are much longer in bytes than they look: "väckarklocka" is 12 letters in 13 bytes,
// and "ägg" is 3 letters in 4.
constexpr std::string_view kRiddlesSv[] = {
    "new_73\tljus\tJag blir kortare ju längre jag står. Vad är jag?",
    "new_72\tparaply\tJag öppnar mig när himlen gråter. Vad är jag?",
    "new_71\tskugga\tJag följer dig hela dagen men försvinner i mörkret. Vad är jag?",
    "new_70\tglass\tJag är kall och söt och smälter i sommarsolen. Vad är jag?",
    "new_69\tnyckel\tJag öppnar dörrar men har inga händer. Vad är jag?",
    "new_68\tklocka\tJag har ett ansikte och två visare men kan inte vinka. Vad är jag?",
    "new_67\thandduk\tJu mer jag torkar, desto blötare blir jag. Vad är jag?",
    "new_66\tkarta\tJag har städer utan hus och floder utan vatten. Vad är jag?",
    "new_65\tägg\tDu måste knäcka mig innan du kan använda mig. Vad är jag?",
    "new_64\tsvamp\tJag är full av hål men håller ändå vatten. Vad är jag?",
    "new_63\tfrimärke\tJag reser jorden runt fast jag sitter kvar i ett hörn. Vad är jag?",
    "new_62\tkudde\tJag bär ditt huvud hela natten och klagar aldrig. Vad är jag?",
    "new_61\tkam\tJag har tänder men biter aldrig. Vad är jag?",
    "new_60\tnål\tJag har ett öga men kan inte se. Vad är jag?",
    "new_59\tflod\tJag rinner men går aldrig, och jag har en mynning men ingen mun. Vad är jag?",
    "new_58\tspegel\tJag visar ditt ansikte men har inget eget. Vad är jag?",
    "new_57\tsnögubbe\tJag föds på vintern och smälter bort på våren. Vad är jag?",
    "new_56\tflaska\tJag har en hals men inget huvud. Vad är jag?",
    "new_55\tpiano\tJag har många tangenter men öppnar inga lås. Vad är jag?",
    "new_54\tstege\tDu klättrar på mig för att komma upp och för att komma ner. Vad är jag?",
    "new_53\tbok\tJag har blad men inga grenar och en rygg men inga ben. Vad är jag?",
    "new_52\thål\tJu mer du tar från mig, desto större blir jag. Vad är jag?",
    "new_51\tfotspår\tJu fler du gör av mig, desto fler lämnar du efter dig. Vad är jag?",
    "new_50\tvante\tJag håller handen varm men har inga fingrar, bara en tumme. Vad är jag?",
    "new_49\tdrake\tJag flyger i ett snöre men har inga vingar. Vad är jag?",
    "new_48\tlök\tJag får dig att gråta utan att säga ett ord. Vad är jag?",
    "new_47\tpenna\tJag vässas för att göra nytta och blir kortare för varje ord. Vad är jag?",
    "new_46\tvind\tDu kan inte se mig, men du ser mig böja träden. Vad är jag?",
    "new_45\tregnbåge\tJag kommer efter regnet med sju färger. Vad är jag?",
    "new_44\teld\tGe mig mat så lever jag, ge mig vatten så dör jag. Vad är jag?",
    "new_43\tnamn\tDet är ditt, men andra använder det mer än du. Vad är det?",
    "new_42\ttystnad\tSäg mitt namn så är jag borta. Vad är jag?",
    "new_41\themlighet\tNär jag väl är berättad är jag inte längre mig själv. Vad är jag?",
    "new_40\timorgon\tJag är alltid på väg men kommer aldrig fram. Vad är jag?",
    "new_39\tålder\tJag går bara uppåt och aldrig nedåt. Vad är jag?",
    "new_38\tmörker\tJu mer det finns av mig, desto mindre ser du. Vad är jag?",
    "new_37\tkuvert\tJag bär ett brev men kan inte läsa. Vad är jag?",
    "new_36\tbro\tJag hjälper dig över vattnet utan att du blir blöt. Vad är jag?",
    "new_35\tankare\tJag håller båten stilla medan jag ligger på botten. Vad är jag?",
    "new_34\tfyr\tJag står vid havet och blinkar hela natten. Vad är jag?",
    "new_33\tmåne\tJag byter form varje natt men är alltid rund. Vad är jag?",
    "new_32\tsnigel\tJag bär mitt hus på ryggen och lämnar ett blankt spår. Vad är jag?",
    "new_31\tspindel\tJag spinner nät men väver aldrig tyg. Vad är jag?",
    "new_30\tbi\tJag gör något sött och sticks om du stör mig. Vad är jag?",
    "new_29\tuggla\tJag är vaken hela natten och tittar med stora ögon. Vad är jag?",
    "new_28\tkatt\tJag spinner när jag är nöjd och landar på fötterna. Vad är jag?",
    "new_27\tpingvin\tJag är en fågel i frack som inte kan flyga. Vad är jag?",
    "new_26\tgiraff\tMin hals är så lång att jag äter ur trädtopparna. Vad är jag?",
    "new_25\tsköldpadda\tJag är långsam, har ett skal och kan bli hundra år. Vad är jag?",
    "new_24\tgroda\tJag börjar livet med en svans och slutar med ett kväkande. Vad är jag?",
    "new_23\tfjäril\tJag var en larv innan jag fick vingar. Vad är jag?",
    "new_22\tekorre\tJag gömmer nötter på hösten och glömmer var. Vad är jag?",
    "new_21\tigelkott\tJag är täckt av taggar och rullar ihop mig till en boll. Vad är jag?",
    "new_20\tbröd\tJag jäser i ugnen och blir rostat i brödrosten. Vad är jag?",
    "new_19\tpopcorn\tJag hoppar i kastrullen när jag blir varm. Vad är jag?",
    "new_18\tbanan\tJag är gul och böjd och man halkar på mitt skal. Vad är jag?",
    "new_17\thonung\tBin gör mig och björnar älskar mig. Vad är jag?",
    "new_16\tsoppa\tDu äter mig med sked när du är förkyld. Vad är jag?",
    "new_15\tpannkaka\tJag vänds i stekpannan och äts med sylt. Vad är jag?",
    "new_14\tost\tJag görs av mjölk och möss sägs älska mig. Vad är jag?",
    "new_13\tåska\tJag mullrar efter blixten. Vad är jag?",
    "new_12\tdimma\tJag får världen att försvinna utan att ta något. Vad är jag?",
    "new_11\tistapp\tJag hänger från taket och droppar när solen kommer fram. Vad är jag?",
    "new_10\tsand\tJag fyller öknen och timglaset. Vad är jag?",
    "new_9\tvåg\tJag rullar upp på stranden och glider tillbaka igen. Vad är jag?",
    "new_8\tfödelsedag\tJag kommer en gång om året med tårta och ljus. Vad är jag?",
    "new_7\tväckarklocka\tJag väcker dig på morgonen vare sig du vill eller inte. Vad är jag?",
    "new_6\tläxa\tJag följer med dig hem från skolan varje dag. Vad är jag?",
    "new_5\tsnöflinga\tJag faller från himlen och ingen av oss är den andra lik. Vad är jag?",
    "new_4\tcykel\tJag har två hjul och du trampar för att jag ska rulla. Vad är jag?",
    "new_3\ttandborste\tJag har borst och träffar dig varje morgon och kväll. Vad är jag?",
    "new_2\tballong\tJag blir stor av din andedräkt och smäller om du sticker mig. Vad är jag?",
    "new_1\tkyckling\tJag kläcktes ur ett ägg och säger pip. Vad är jag?",
};

// The Danish list runs from new_70 down to new_1, so its next batch starts at new_71. It is not
// the Swedish list line by line: the numbers drift apart, with "paraply" at new_72 there and at
// new_69 here, and some riddles stand in one list only, such as the glove ("vante") in Swedish.
// The closing question is part of the text and follows the answer: "Hvad er jeg?" for most, "Hvad
// er det?" for "navn", and "Hvad er vi?" for "lektier", which is plural. Answers can be as short
// as "is", "ur" or "æg", the last being 2 letters in 3 bytes.
constexpr std::string_view kRiddlesDa[] = {
    "new_70\tstearinlys\tJeg bliver kortere, jo længere jeg står. Hvad er jeg?",
    "new_69\tparaply\tJeg åbner mig, når himlen græder. Hvad er jeg?",
    "new_68\tskygge\tJeg følger dig hele dagen, men forsvinder i mørket. Hvad er jeg?",
    "new_67\tis\tJeg er kold og sød og smelter i sommersolen. Hvad er jeg?",
    "new_66\tnøgle\tJeg åbner døre, men har ingen hænder. Hvad er jeg?",
    "new_65\tur\tJeg har et ansigt og to visere, men kan ikke vinke. Hvad er jeg?",
    "new_64\thåndklæde\tJo mere jeg tørrer, jo vådere bliver jeg. Hvad er jeg?",
    "new_63\tlandkort\tJeg har byer uden huse og floder uden vand. Hvad er jeg?",
    "new_62\tæg\tDu skal slå mig i stykker, før du kan bruge mig. Hvad er jeg?",
    "new_61\tsvamp\tJeg er fuld af huller, men holder alligevel på vandet. Hvad er jeg?",
    "new_60\tfrimærke\tJeg rejser jorden rundt, mens jeg bliver siddende i et hjørne. Hvad er jeg?",
    "new_59\thovedpude\tJeg bærer dit hoved hele natten og klager aldrig. Hvad er jeg?",
    "new_58\tkam\tJeg har tænder, men bider aldrig. Hvad er jeg?",
    "new_57\tnål\tJeg har et øje, men kan ikke se. Hvad er jeg?",
    "new_56\tspejl\tJeg viser dit ansigt, men har ikke mit eget. Hvad er jeg?",
    "new_55\tsnemand\tJeg bliver født om vinteren og smelter væk om foråret. Hvad er jeg?",
    "new_54\tflaske\tJeg har en hals, men intet hoved. Hvad er jeg?",
    "new_53\tklaver\tJeg har mange tangenter, men åbner ingen låse. Hvad er jeg?",
    "new_52\tstige\tDu klatrer på mig for at komme op og for at komme ned. Hvad er jeg?",
    "new_51\tbog\tJeg har blade, men ingen grene, og en ryg, men ingen knogler. Hvad er jeg?",
    "new_50\thul\tJo mere du tager fra mig, jo større bliver jeg. Hvad er jeg?",
    "new_49\tfodspor\tJo flere du laver af mig, jo flere efterlader du. Hvad er jeg?",
    "new_48\tdrage\tJeg flyver i en snor, men har ingen vinger. Hvad er jeg?",
    "new_47\tløg\tJeg får dig til at græde uden at sige et ord. Hvad er jeg?",
    "new_46\tblyant\tJeg bliver spidset for at gøre nytte og bliver kortere for hvert ord. Hvad er "
    "jeg?",
    "new_45\tvind\tDu kan ikke se mig, men du kan se mig bøje træerne. Hvad er jeg?",
    "new_44\tregnbue\tJeg kommer efter regnen med syv farver. Hvad er jeg?",
    "new_43\tild\tGiv mig mad, så lever jeg, giv mig vand, så dør jeg. Hvad er jeg?",
    "new_42\tnavn\tDet er dit, men andre bruger det mere end du. Hvad er det?",
    "new_41\tstilhed\tSiger du mit navn, er jeg væk. Hvad er jeg?",
    "new_40\themmelighed\tNår jeg først er fortalt, er jeg ikke længere mig selv. Hvad er jeg?",
    "new_39\ti morgen\tJeg er altid på vej, men når aldrig frem. Hvad er jeg?",
    "new_38\talder\tJeg går kun opad og aldrig nedad. Hvad er jeg?",
    "new_37\tmørke\tJo mere der er af mig, jo mindre kan du se. Hvad er jeg?",
    "new_36\tkuvert\tJeg bærer et brev, men kan ikke læse. Hvad er jeg?",
    "new_35\tbro\tJeg hjælper dig over vandet, uden at du bliver våd. Hvad er jeg?",
    "new_34\tanker\tJeg holder skibet stille, mens jeg ligger på bunden. Hvad er jeg?",
    "new_33\tfyrtårn\tJeg står ved havet og blinker hele natten. Hvad er jeg?",
    "new_32\tmåne\tJeg skifter form hver nat, men er altid rund. Hvad er jeg?",
    "new_31\tsnegl\tJeg bærer mit hus på ryggen og efterlader et blankt spor. Hvad er jeg?",
    "new_30\tedderkop\tJeg spinder et net, men væver aldrig stof. Hvad er jeg?",
    "new_29\tbi\tJeg laver noget sødt og stikker, hvis du forstyrrer mig. Hvad er jeg?",
    "new_28\tugle\tJeg er vågen hele natten og kigger med store øjne. Hvad er jeg?",
    "new_27\tkat\tJeg spinder, når jeg er glad, og lander altid på benene. Hvad er jeg?",
    "new_26\tpingvin\tJeg er en fugl i kjole og hvidt, som ikke kan flyve. Hvad er jeg?",
    "new_25\tgiraf\tMin hals er så lang, at jeg spiser fra trætoppene. Hvad er jeg?",
    "new_24\tskildpadde\tJeg er langsom, har et skjold og kan blive hundrede år. Hvad er jeg?",
    "new_23\tfrø\tJeg begynder livet med en hale og ender det med et kvæk. Hvad er jeg?",
    "new_22\tsommerfugl\tJeg var en larve, før jeg fik vinger. Hvad er jeg?",
    "new_21\tegern\tJeg gemmer nødder om efteråret og glemmer hvor. Hvad er jeg?",
    "new_20\tpindsvin\tJeg er dækket af pigge og ruller mig sammen til en kugle. Hvad er jeg?",
    "new_19\tbrød\tJeg hæver i ovnen og bliver ristet i brødristeren. Hvad er jeg?",
    "new_18\tpopcorn\tJeg hopper i gryden, når jeg bliver varm. Hvad er jeg?",
    "new_17\tbanan\tJeg er gul og krum, og man glider på min skræl. Hvad er jeg?",
    "new_16\thonning\tBier laver mig, og bjørne elsker mig. Hvad er jeg?",
    "new_15\tsuppe\tDu spiser mig med ske, når du er forkølet. Hvad er jeg?",
    "new_14\tpandekage\tJeg bliver vendt på panden og spist med syltetøj. Hvad er jeg?",
    "new_13\tost\tJeg er lavet af mælk, og mus siges at elske mig. Hvad er jeg?",
    "new_12\ttorden\tJeg buldrer efter lynet. Hvad er jeg?",
    "new_11\ttåge\tJeg får verden til at forsvinde uden at tage noget. Hvad er jeg?",
    "new_10\tistap\tJeg hænger fra taget og drypper, når solen kommer frem. Hvad er jeg?",
    "new_9\tsand\tJeg fylder ørkenen og timeglasset. Hvad er jeg?",
    "new_8\tbølge\tJeg ruller op på stranden og glider tilbage igen. Hvad er jeg?",
    "new_7\tfødselsdag\tJeg kommer én gang om året med lagkage og lys. Hvad er jeg?",
    "new_6\tvækkeur\tJeg vækker dig om morgenen, om du vil eller ej. Hvad er jeg?",
    "new_5\tlektier\tVi følger dig hjem fra skolen hver dag. Hvad er vi?",
    "new_4\tsnefnug\tJeg falder fra himlen, og ingen af os ligner hinanden. Hvad er jeg?",
    "new_3\tcykel\tJeg har to hjul, og du træder i pedalerne, så jeg ruller. Hvad er jeg?",
    "new_2\ttandbørste\tJeg har børster og møder dig hver morgen og aften. Hvad er jeg?",
    "new_1\tballon\tJeg bliver stor af din ånde og knalder, hvis du stikker i mig. Hvad er jeg?",
};

// Only three languages have riddles, against eight for the celebrities. A caller that loops over
// celebrityLanguages() and asks for riddles gets an empty list for "de", "es", "fr", "nl" and
// "no", and has to cope with that. To add a language, write its array above and give it a row
// here.
constexpr LanguageList kRiddles[] = {
    {"en", kRiddlesEn},
    {"sv", kRiddlesSv},
    {"da", kRiddlesDa},
};

}  // namespace

// The titles as typed, spaces included. Their order is the order of filmKeys() and of
// pictureCredits(), so index i means the same film in all three vectors.
const std::vector<std::string>& filmTitles() {
    // Copied from the constant table on the first call and kept from then on. C++ guarantees that
    // a local static is initialised once even if two threads arrive together. The reference handed
    // out stays good until the program ends, and since the vector is const no caller can alter
    // what the others see.
    static const std::vector<std::string> titles = strings(kFilmTitles);
    return titles;
}

// One key per title, in the same order and of the same number. Nothing looks for duplicates, so
// two titles that give the same key would both appear. The whole list is built at the first call
// and reused.
const std::vector<std::string>& filmKeys() {
    // A key is its title without the spaces.
    static const std::vector<std::string> keys = [] {
        // Filled in a lambda that runs at once, so the finished vector can initialise a const
        // static. Filling the static directly would mean giving up the const or tracking whether
        // it was already filled.
        std::vector<std::string> out;
        // Going through filmTitles() instead of the raw table also makes sure that the titles are
        // built before the keys, whichever function is called first.
        for (const auto& title : filmTitles()) {
            // A new string for each title; declared outside the loop it would have to be cleared,
            // or each key would begin with the one before it.
            std::string key;
            // "the last ferry" is 14 bytes and loses its two spaces, which leaves "thelastferry"
            // with 12. A title of one word, such as "northbound", is its own key. Going byte by
            // byte would be correct for accented titles too, because no byte of a multi-byte UTF-8
            // letter equals a space. Tabs, hyphens and apostrophes are kept.
            for (char c : title)
                if (c != ' ') key += c;
            // Moving is fine because `key` is not read again: it goes out of scope here and the
            // next title starts with a new one.
            out.push_back(std::move(key));
        }
        // The return value initialises the static directly, so the list of keys is not copied
        // again.
        return out;
    }();
    return keys;
}

// One line per film: the key, then four pairs of photographer and site, all separated by tabs.
// That makes 9 fields and 8 tabs, with none at the end. The lines are computed from the film's
// position and not stored, so the same table always gives the same credits, while moving a title
// changes its site.
const std::vector<std::string>& pictureCredits() {
    // The lambda runs on the first call only; later calls return the stored lines. It in turn
    // triggers filmKeys() and filmTitles(), so one call here builds all three lists. None of them
    // calls back, so no static is entered again while it is still being initialised, which C++
    // does not allow.
    static const std::vector<std::string> lines = [] {
        // Picked with n % 4, which has to match the length of this array. With fewer names the
        // index would run past the end; with more, the extra ones would never be used.
        const char* photographers[] = {"Mira Holt", "Jonas Brink", "Ada Lund", "Pelle Sandberg"};
        // Picked with (n / 4) % 4. The two fours mean different things: the divisor is the number
        // of pairs per film, the modulus is the number of sites. If one of them changes, change
        // only the one that belongs to it. The names must not contain a tab, as that would split a
        // field in two.
        const char* sites[] = {"photos.example", "stills.example", "frames.example", "gallery.example"};
        std::vector<std::string> out;
        // Counts the pairs over all films and is deliberately declared outside the loop. Were it
        // reset for each film, it would only run from 0 to 3, n / 4 would stay 0, and every film
        // would be given the first site.
        std::size_t n = 0;
        // Film number k, counted from 0, covers the values 4k to 4k + 3 of n. Its photographers
        // are therefore always all four in array order, and its site is number k % 4 for the whole
        // line.
        for (const auto& key : filmKeys()) {
            // A copy, since the text is extended below and the list of keys must stay as it is.
            // The key comes first and has no tab before it, so a reader that splits at tabs finds
            // it in field 0.
            std::string line = key;
            // Both counters step together, but only `pair` starts again for the next film.
            // "lanternharbour" runs with n from 0 to 3: photographers 0, 1, 2, 3, all with site 0.
            // "thelastferry" has n from 4 to 7: the same four names, as 4 % 4 is 0 again, but site
            // 1. The fifth film, "themidnightorchard", has n from 16 to 19, and 16 / 4 % 4 brings
            // it back to site 0.
            for (int pair = 0; pair < 4; ++pair, ++n)
                line += std::string("\t") + photographers[n % 4] + "\t" + sites[(n / 4) % 4];
            // Reached after the fourth pair, so a line is stored only when complete. There is one
            // for each key, which keeps this vector in step with filmKeys().
            out.push_back(line);
        }
        return out;
    }();
    // A reference to the stored lines. A caller that wants to sort or edit them must take a copy
    // first, or the index shared with the titles is lost for that caller.
    return lines;
}

// The codes in a fixed order with English first. The map behind celebrityLines could not supply
// this order, as it sorts by code and would begin with "da", "de", "en". Each code here has a row
// in kCelebrities, so looping over this list and calling celebrityLines gives 50 lines each time.
const std::vector<std::string>& celebrityLanguages() {
    // Kept by hand beside kCelebrities; no check compares the two, so edit them together. The
    // codes must be spelt exactly as there, since a typing error would show up only as an empty
    // list. They are valid for the celebrities only: "en", "da" and "sv" are the ones that have
    // riddles as well.
    static const std::vector<std::string> codes = {"en", "da", "de", "es", "fr", "nl", "no", "sv"};
    return codes;
}

// The lines of one language, still as raw text. Splitting at the tabs and dealing with the
// [[[...]]] marks is left to the caller: for c6 the second field arrives as "[[[dracula]]]",
// brackets included. An unknown code is not an error and gives an empty vector, so a loop over the
// result simply does nothing.
const std::vector<std::string>& celebrityLines(std::string_view language) {
    // The first call copies all eight languages, 400 lines in total, whichever one was asked for.
    // Later calls only search the map. If no caller ever asks, nothing is copied and the lists
    // cost no more than their constant data.
    static const Lists lists = byLanguage(kCelebrities);
    // The result refers into the static map and stays valid for the rest of the run, because the
    // map is const and never gains or loses an entry. `language` itself is used only during the
    // call, so a view of a temporary string is fine here.
    return find(lists, language);
}

// Works like celebrityLines but on lines of three fields, so the two results cannot go through the
// same parser without regard to the field count. The newest riddle comes first: riddleLines("sv")
// begins with new_73 and ends with new_1. Code that wants the oldest first has to walk the vector
// backwards.
const std::vector<std::string>& riddleLines(std::string_view language) {
    // A map of its own, separate from the celebrities, so asking for riddles does not copy the
    // other lists. The first call copies the 75 English, 73 Swedish and 70 Danish lines, 218 in
    // all.
    static const Lists lists = byLanguage(kRiddles);
    // For "de" this returns the shared empty vector, though celebrityLines("de") has 50 lines.
    // Test the result with empty() before taking its first element.
    return find(lists, language);
}

}  // namespace riddle::debug_data

#!/usr/bin/env bash
# Writes the factory presets, resources/presets/CATEGORY/NAME.plok, from the table below with the
# built plok tool, so that every value is one the plug-in's own apply rule made. Each row is
#   CATEGORY | NAME | ABOUT | NAME=VALUE; NAME=VALUE; ...
# (the assignments as plok's --set reads them; what a row leaves out keeps its default).
# Usage: scripts/make-factory-presets.sh [PLOK] (default build/tools/plok)
set -euo pipefail
cd "$(dirname "$0")/.."
plok=${1:-build/tools/plok}
out=resources/presets

trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }

rm -rf "${out:?}"/*/
while IFS='|' read -r category name about sets; do
    [[ -z ${category// /} || $category == \#* ]] && continue
    category=$(trim "$category")
    name=$(trim "$name")
    about=$(trim "$about")
    args=()
    IFS=';' read -ra assignments <<<"$sets"
    for assignment in "${assignments[@]}"; do
        assignment=$(trim "$assignment")
        [[ -n $assignment ]] && args+=(--set "$assignment")
    done
    mkdir -p "$out/$category"
    {
        "$plok" state "${args[@]}"
        echo "about $about"
    } >"$out/$category/$name.plok"
done <<'TABLE'
# Marching: the snare line's rudiments, accented, on the snare or the tenors.
Marching | Flam Accent Cadence | Flam accents chained into flam taps, the snare line's street beat | Rudiment A=Flam Accent; Rudiment B=Flam Tap; Blend=Chain; Accent vel=127; Tap vel=78
Marching | Paradiddle Street Beat | Single and double paradiddles in a chain, accents up front | Rudiment A=Single Paradiddle; Rudiment B=Double Paradiddle; Blend=Chain; Accent vel=124
Marching | Ratamacue Cadence | Lesson 25 spliced with single ratamacues: drags leading every accent | Rudiment A=Lesson 25; Rudiment B=Single Ratamacue; Blend=Splice; Amount=50%
Marching | Swiss Triplet Run | Swiss Army triplets morphing into the Basel doublé | Rudiment A=Swiss Army Triplet; Rudiment B=Doublé (Basel); Blend=Morph; Amount=40%
Marching | Basel Reveille | The Swiss reveille stroke with four-stroke ruffs grafted on | Rudiment A=Tagwacht / Reveille Stroke; Rudiment B=4-Stroke Ruff; Blend=Graft; Amount=35%
Marching | Seventeen Stroke Roll-Off | A seventeen-stroke roll chained into flam accents, as a roll-off into the march | Rudiment A=Seventeen Stroke Roll; Rudiment B=Flam Accent; Blend=Chain; Buzz bounces=4
Marching | Tenor Sweeps | Pataflaflas and cheese sweeping across high and low tenors | Rudiment A=Pataflafla; Rudiment B=Cheese; Blend=Hocket; Voicing=High / Low Tom
# Jazz: swung, on the ride and the snare, with ghost notes and the drummer's hands loose.
Jazz | Brush Waltz | Buzz strokes morphing into flam accents, soft and swung like brushes | Rudiment A=Multiple Bounce Roll; Rudiment B=Flam Accent; Blend=Morph; Amount=45%; Swing=33%; Accent vel=96; Tap vel=64; Human vel=6
Jazz | Ride Swing Comping | Singles and paradiddles traded between ride and snare, swung | Rudiment A=Single Stroke Roll; Rudiment B=Single Paradiddle; Blend=Hocket; Voicing=Ride / Snare; Swing=30%; Human vel=8; Human time=3 ms
Jazz | Bebop Comping | Inverted paradiddles chopped with Lesson 25 drags, hat and snare | Rudiment A=Inverted Paradiddle; Rudiment B=Lesson 25; Blend=Chop; Mutate=20%; Seed=12; Voicing=Hat / Snare; Swing=25%; Human vel=6
Jazz | Ride Triplets | Paradiddle-diddles in triplets on the ride with the snare answering | Rudiment A=Paradiddle-diddle; Blend=A; Voicing=Ride / Snare; Accent vel=110; Tap vel=70
Jazz | Side Stick Ballad | Drags at half speed on snare and side stick, lazy and swung | Rudiment A=Drag; Rudiment B=Single Drag Tap; Blend=Splice; Rate=x1/2; Voicing=Snare / Side Stick; Swing=20%; Ghost vel=30
Jazz | Trading Fours | Double paradiddles and flamacues taking turns, changing every loop | Rudiment A=Double Paradiddle; Rudiment B=Flamacue; Blend=Chain; Evolve=On; Seed=7; Voicing=Ride / Snare; Swing=28%
# Funk and Soul: sixteenths on the hat with the snare, ghost notes low, a kick in the linear ones.
Funk and Soul | Ghost Note Groove | Paradiddles grafted onto a linear hat-snare-kick figure, ghost notes low | Rudiment A=Single Paradiddle; Rudiment B=Linear RLRK; Blend=Graft; Voicing=Hat / Snare; Ghost vel=28; Swing=8%
Funk and Soul | Linear Sixteenths | Linear hand-hand-foot figures spliced in threes and fours | Rudiment A=Linear RLK; Rudiment B=Linear RLRK; Blend=Splice; Voicing=Hat / Snare
Funk and Soul | Paradiddle with Feet | The hands-and-feet paradiddle on hat and snare, a little swung | Rudiment A=Paradiddle with Feet; Blend=A; Voicing=Hat / Snare; Swing=12%
Funk and Soul | Soul Shuffle | Flam taps morphing into drag taps, shuffled | Rudiment A=Flam Tap; Rudiment B=Single Drag Tap; Blend=Morph; Amount=50%; Voicing=Hat / Snare; Swing=35%
Funk and Soul | Clap Back | Mill strokes and hertas in duet on snare and clap | Rudiment A=Mill Stroke; Rudiment B=Herta; Blend=Duet; Voicing=Snare / Clap
Funk and Soul | Gallop Funk | Gallops and linear triplets traded on the electric snare with the kick | Rudiment A=Gallop; Rudiment B=Linear RLK; Blend=Hocket; Voicing=Electric Snare; Human time=2 ms
# Rock and Pop: straight, loud, fills on the toms.
Rock and Pop | Double Stroke Drive | Double strokes with the hands-and-feet paradiddle, straight eighths of rock | Rudiment A=Double Stroke Open Roll; Rudiment B=Paradiddle with Feet; Blend=Chimera; Amount=50%; Accent vel=124
Rock and Pop | Six Stroke Tom Fill | Six-stroke rolls around the high and low toms | Rudiment A=Six Stroke Roll; Blend=A; Voicing=High / Low Tom
Rock and Pop | Floor Tom Gallop | Gallops and eggbeaters pounding the floor toms | Rudiment A=Gallop; Rudiment B=Eggbeater; Blend=Chain; Voicing=Floor Toms
Rock and Pop | Hat Eighths | Single strokes at half speed on the closed hat, played by a human | Rudiment A=Single Stroke Roll; Blend=A; Rate=x1/2; Voicing=Closed Hat; Human vel=10; Human time=2 ms
Rock and Pop | Five Stroke Fills | Five-stroke rolls and single-stroke fours on the electric snare | Rudiment A=Five Stroke Roll; Rudiment B=Single Stroke Four; Blend=Chain; Voicing=Electric Snare
Rock and Pop | Power Ballad Flams | Flams and drags at half speed on the floor toms | Rudiment A=Flam; Rudiment B=Drag; Blend=Chain; Rate=x1/2; Voicing=Floor Toms; Accent vel=127
# Afro-Cuban and Latin: the claves and their bells, congas, timbales and bongos.
Afro-Cuban and Latin | Son Clave | Son clave 3-2 on claves and cowbell | Rudiment A=Son Clave 3-2; Blend=A; Voicing=Claves / Cowbell
Afro-Cuban and Latin | Rumba Clave and Cinquillo | Rumba clave in duet with the cinquillo | Rudiment A=Rumba Clave 3-2; Rudiment B=Cinquillo E(5,8); Blend=Duet; Voicing=Claves / Cowbell
Afro-Cuban and Latin | Tresillo Congas | The tresillo traded with paradiddles on the congas | Rudiment A=Tresillo E(3,8); Rudiment B=Single Paradiddle; Blend=Hocket; Voicing=Congas; Human vel=6
Afro-Cuban and Latin | Cinquillo Timbales | The cinquillo with flam taps grafted on, on the timbales | Rudiment A=Cinquillo E(5,8); Rudiment B=Flam Tap; Blend=Graft; Amount=30%; Voicing=Timbales
Afro-Cuban and Latin | Bongo Martillo | Single strokes grafted with inverted paradiddles on the bongos | Rudiment A=Single Stroke Roll; Rudiment B=Inverted Paradiddle; Blend=Graft; Voicing=Bongos; Ghost vel=44
Afro-Cuban and Latin | Mambo Bell | Son clave with the hands swapped, the cowbell on top | Rudiment A=Son Clave 3-2; Rudiment B=Single Stroke Roll; Blend=Duet; Invert=On; Voicing=Claves / Cowbell
# Brazil: samba, bossa, partido alto and baião.
Brazil | Samba Agogo | Rumba clave and paradiddles blended on the agogo bells | Rudiment A=Rumba Clave 3-2; Rudiment B=Single Paradiddle; Blend=Chimera; Amount=50%; Voicing=Agogo
Brazil | Samba Caixa | Paradiddles with flam taps grafted on, the caixa's sixteenths with a samba lilt | Rudiment A=Single Paradiddle; Rudiment B=Flam Tap; Blend=Graft; Amount=40%; Swing=8%; Ghost vel=40
Brazil | Surdo Tresillo | The tresillo at half speed on the floor toms, the surdos' call and answer | Rudiment A=Tresillo E(3,8); Blend=A; Rate=x1/2; Voicing=Floor Toms; Accent vel=127
Brazil | Bossa Side Stick | Son clave turned round by half a bar on the side stick, the bossa nova rim | Rudiment A=Son Clave 3-2; Blend=A; Rotate=8; Voicing=Snare / Side Stick
Brazil | Partido Alto | Cinquillo and tresillo spliced on the wood blocks, the tamborim's partido alto | Rudiment A=Cinquillo E(5,8); Rudiment B=Tresillo E(3,8); Blend=Splice; Voicing=Wood Blocks
Brazil | Baião | The tresillo with the hands-and-feet paradiddle grafted on, side stick and kick | Rudiment A=Tresillo E(3,8); Rudiment B=Paradiddle with Feet; Blend=Graft; Amount=50%; Voicing=Snare / Side Stick
# West Africa: the bell patterns and the interlocking hand drums.
West Africa | Ewe Bell | The seven-stroke Ewe bell pattern in twelve on the agogo | Rudiment A=Ewe Bell E(7,12); Blend=A; Voicing=Agogo
West Africa | Clapping Music | Two clappers on one pattern, one moving a step ahead every loop | Rudiment A=Clapping Music (Dovrel); Rudiment B=Clapping Music (Dovrel); Blend=Duet; Drift=1 step / loop; Voicing=Snare / Clap
West Africa | Bell and Congas | The Ewe bell in duet with Swiss triplets on the congas | Rudiment A=Ewe Bell E(7,12); Rudiment B=Swiss Army Triplet; Blend=Duet; Voicing=Congas
West Africa | Hand Drum Triplets | Triple strokes traded with the Ewe bell on the congas | Rudiment A=Triple Stroke Roll; Rudiment B=Ewe Bell E(7,12); Blend=Hocket; Voicing=Congas; Human vel=8; Human time=3 ms
West Africa | Aka Polyrhythm | The Aka pygmies' twenty-four pulse figure on the wood blocks | Rudiment A=Aka Oddity 24; Blend=A; Voicing=Wood Blocks
West Africa | Diketo | The Sotho stone game's twenty-four pulse rhythm on the bongos | Rudiment A=Diketo (24); Blend=A; Voicing=Bongos
# Middle East: the usul cycles and the maqsum, dum on the kick and tek on the bongos.
Middle East | Maqsum | The Arabic maqsum: dum, tek, tek-dum, tek | Rudiment A=Maqsum (Arabic); Blend=A; Voicing=Bongos
Middle East | Aksak Nine | The limping nine of Turkish usul, two two two three | Rudiment A=Aksak 9/8; Blend=A; Voicing=Bongos
Middle East | Curcuna Ten | The ten-beat curcuna, three two two three | Rudiment A=Curcuna 10/8; Blend=A; Voicing=Congas
Middle East | Düyek | The eight-beat düyek of Ottoman music | Rudiment A=Düyek 8/8; Blend=A; Voicing=Congas
Middle East | Semai | The three-beat semai, a dum and two teks | Rudiment A=Semai 3/4; Blend=A; Voicing=Bongos; Swing=10%
Middle East | Türk Aksağı | The five-beat Turkish limp, dum-tek in two and three | Rudiment A=Türk Aksağı 5/8; Blend=A; Voicing=Bongos
Middle East | Sofyan into Maqsum | The four-beat sofyan chained into the maqsum | Rudiment A=Sofyan 4/4; Rudiment B=Maqsum (Arabic); Blend=Chain; Voicing=Congas
# Balkan: the odd-metre dances, counted in twos and threes.
Balkan | Rachenitsa | The seven of the rachenitsa, two two three | Rudiment A=Rachenitsa 7 (2+2+3); Blend=A; Voicing=Snare / Side Stick
Balkan | Daychovo | The nine of the daychovo horo, two two two three | Rudiment A=Daychovo 9 (2+2+2+3); Blend=A; Voicing=High / Low Tom
Balkan | Kopanitsa | The eleven of the kopanitsa, two two three two two | Rudiment A=Kopanitsa 11 (2+2+3+2+2); Blend=A; Voicing=Snare
Balkan | Rachenitsa Flams | The rachenitsa with flam taps grafted onto its long beat | Rudiment A=Rachenitsa 7 (2+2+3); Rudiment B=Flam Tap; Blend=Graft; Amount=40%; Voicing=Snare
# South India: the talas of the Suladi system and konnakol groupings, on the toms.
South India | Adi Tala | Chatusra triputa, the eight-beat Adi tala | Rudiment A=Chatusra Triputa 8 (Adi); Blend=A; Voicing=High / Low Tom
South India | Tisra Triputa | The seven of tisra triputa, three two two | Rudiment A=Tisra Triputa 7; Blend=A; Voicing=High / Low Tom
South India | Khanda Konnakol | Konnakol phrases in five, ta-ka ta-ki-ta | Rudiment A=Konnakol Khanda (5); Blend=A; Voicing=Bongos
South India | Misra Konnakol | Konnakol phrases in seven, ta-ki-ta ta-ka di-mi | Rudiment A=Konnakol Misra (7); Blend=A; Voicing=Bongos
South India | Rupaka Tala | Chatusra rupaka, the six-beat rupaka tala | Rudiment A=Chatusra Rupaka 6; Blend=A; Voicing=Floor Toms
South India | Misra Jhampa | The ten of misra jhampa, seven one two | Rudiment A=Misra Jhampa 10; Blend=A; Voicing=High / Low Tom
South India | Khanda Ata | The fourteen of khanda ata, five five two two | Rudiment A=Khanda Ata 14; Blend=A; Voicing=Congas
# Practice: one rudiment at a time, plain, the right hand on the snare and the left on the rim.
Practice | Single Strokes | The single stroke roll, alternating hands | Rudiment A=Single Stroke Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Single Paradiddle | The single paradiddle alone, accent on each first stroke | Rudiment A=Single Paradiddle; Blend=A; Voicing=Snare / Side Stick
Practice | Flam Taps | The flam tap alone | Rudiment A=Flam Tap; Blend=A; Voicing=Snare / Side Stick
Practice | Double Strokes | The double stroke open roll alone | Rudiment A=Double Stroke Open Roll; Blend=A; Voicing=Snare / Side Stick
Practice | Moving Accent | Single-stroke fours with the accent moving a step every loop | Rudiment A=Single Stroke Four; Blend=A; Drift=1 step / loop; Voicing=Snare / Side Stick
Practice | Rudiment Chain | Paradiddles and flam accents chained, a new variation every loop | Rudiment A=Single Paradiddle; Rudiment B=Flam Accent; Blend=Chain; Evolve=On; Seed=3; Voicing=Snare / Side Stick
# Experimental: number sequences, interlocks and mutations.
Experimental | Fibonacci Word | The Fibonacci word's long-short pattern on the wood blocks | Rudiment A=Fibonacci Word (13:8); Blend=A; Voicing=Wood Blocks
Experimental | Thue-Morse Toms | The Thue-Morse sequence across the high and low toms | Rudiment A=Thue-Morse (16); Blend=A; Voicing=High / Low Tom
Experimental | Golden Primes | The golden Euclidean rhythm in duet with the prime pulses | Rudiment A=Golden Euclid E(8,13); Rudiment B=Prime Pulses (under 30); Blend=Duet; Voicing=Claves / Cowbell
Experimental | Kotekan Interlock | The Balinese interlock traded with singles on the wood blocks | Rudiment A=Kotekan (interlock); Rudiment B=Single Stroke Roll; Blend=Hocket; Voicing=Wood Blocks
Experimental | Mutant Paradiddle | Paradiddles crossed with Thue-Morse and mutated anew every loop | Rudiment A=Single Paradiddle; Rudiment B=Thue-Morse (16); Blend=Chimera; Mutate=60%; Evolve=On; Seed=42
Experimental | Noh Sketch | A sketch of the Noh drums' hon-ji on block and bongo | Rudiment A=Noh Hon-ji (sketch); Blend=A; Voicing=Noh (Block / Bongo)
Experimental | Reversed Ratamacue | Double ratamacues played backwards, grid of three | Rudiment A=Double Ratamacue; Blend=A; Reverse=On; Grid=3
TABLE

| Test tune: a steady YM-2149 square wave on channel A whose pitch follows D0 (set per
| music by the container), so each track of a disk sounds different. Init at offset 0,
| play at offset 8, as the player calls them.
        .text
        bra.w   init                    | 0: init
        rts                             | 4: no exit routine
        nop
        bra.w   play                    | 8: play

init:
        move.w  d0,d1
        lsl.w   #6,d1                   | tone period: 64 per track number
        move.b  #0,(0xffff8800).w
        move.b  d1,(0xffff8802).w
        lsr.w   #8,d1
        move.b  #1,(0xffff8800).w
        move.b  d1,(0xffff8802).w
        move.b  #7,(0xffff8800).w
        move.b  #0x3e,(0xffff8802).w    | mixer: tone A only
        move.b  #8,(0xffff8800).w
        move.b  #12,(0xffff8802).w      | level of channel A
        rts

play:
        rts

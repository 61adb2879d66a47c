| Test tune for the song-end search, its way of ending chosen by D0 at init:
|   1: a loop: a count at 0x600 runs 0..1099 and then from 100 again, so the state after
|      pass 100 comes back after pass 1100 (start 2 s, period 20 s at 50 Hz);
|   2: no loop: a long count at 0x604 never comes back, but the YM-2149 writes follow a
|      count of 1500 passes (a repeat from the start, every 30 s);
|   3: silence: as 2, with channel A's level set to 0 after pass 150 (3 s);
|   4: a steady tone: play writes nothing and changes nothing.
| Modes 1-3 write channel A's tone period from the count every pass, 100 above it.
        .text
        bra.w   init                    | 0: init
        rts                             | 4: exit
        nop
        bra.w   play                    | 8: play

init:   move.w  d0,0x608
        clr.w   0x600
        clr.l   0x604
        move.b  #7,0xffff8800           | mixer: tone A only
        move.b  #0x3e,0xffff8802
        move.b  #8,0xffff8800           | level A: 15
        move.b  #15,0xffff8802
        rts

play:   move.w  0x608,d0
        cmpi.w  #4,d0
        beq.s   done
        move.w  0x600,d1
        addq.w  #1,d1
        cmpi.w  #1,d0
        bne.s   counting
        cmpi.w  #1100,d1                | 1: back to 100 after 1099
        bne.s   keep
        move.w  #100,d1
        bra.s   keep
counting:
        addq.l  #1,0x604                | 2 and 3: a count that never comes back
        cmpi.w  #1500,d1
        bne.s   quiet
        clr.w   d1
quiet:  cmpi.w  #3,d0
        bne.s   keep
        cmpi.l  #150,0x604
        bne.s   keep
        move.b  #8,0xffff8800           | 3: level A: 0
        move.b  #0,0xffff8802
keep:   move.w  d1,0x600
        addi.w  #100,d1
        move.b  #0,0xffff8800           | period A, fine
        move.b  d1,0xffff8802
        lsr.w   #8,d1
        andi.b  #0x0f,d1
        move.b  #1,0xffff8800           | period A, coarse
        move.b  d1,0xffff8802
done:   rts
